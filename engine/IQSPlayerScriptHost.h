#pragma once

#include <irrlicht.h>

class IQSActionHandler;

namespace irr
{
namespace net
{
class INetworkRequestCallback;
}

//! What the player's script natives need of the running player beyond its control
//! interface: the shown scene, the input handler names, the frame-event window, the action
//! lists scripts invoke, the console, and the shader constants being set.
class IQSPlayerScriptHost
{
public:
    virtual ~IQSPlayerScriptHost() = default;

    //! The running player's host, found through the services object, or null.
    static IQSPlayerScriptHost* fromServices();

    //! The input events a script function can be registered for.
    enum EScriptHandler
    {
        ESH_KEY_DOWN,
        ESH_KEY_UP,
        ESH_MOUSE_DOWN,
        ESH_MOUSE_UP
    };
    //! Sets the script function called on that input event; an empty name calls none.
    virtual void setScriptHandlerName(EScriptHandler handler, const c8* name) = 0;

    //! The scene manager of the shown scene, or null.
    virtual scene::ISceneManager* getActiveSceneManager() const = 0;
    //! The shown scene's world triangle selector, or null.
    virtual scene::ITriangleSelector* getWorldSelector() const = 0;
    //! Whether the frame functions are running, the only time scripts may draw.
    virtual bool isRunningFrameEvents() const = 0;
    //! Escape closes the player while set, and the caption says so.
    virtual void setCloseOnEscapePressed(bool close) = 0;
    //! The action list registered under that handle, or null for an unknown handle.
    virtual IQSActionHandler* getActionHandler(s32 handle) const = 0;
    //! The extension-script behaviour that receives input events, or null.
    virtual scene::ISceneNodeAnimator* getBehaviorEventReceiver() const = 0;
    //! Receives the bodies of the HTTP requests scripts start.
    virtual net::INetworkRequestCallback* getNetworkRequestCallback() = 0;
    //! Prints a line to the debug console (and the log).
    virtual void printToConsole(const wchar_t* text, bool repeatsAllowed) = 0;

    //! The services of the shader constant callback in progress, or null outside one.
    virtual video::IMaterialRendererServices* getShaderServices() const = 0;
    //! Set for the length of a shader constant callback, null after it.
    virtual void setShaderServices(video::IMaterialRendererServices* services) = 0;
};

} // namespace irr
