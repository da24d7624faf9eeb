#pragma once

#include <irrlicht.h>

class IQSActionHandler;
class IQSVariable;

namespace irr
{
class IScriptEngine;

namespace physics
{
class IPhysicsSimulation;
}
namespace net
{
class INetworkSupport;
}
namespace video
{
class IVideoStreamControl;
}
} // namespace irr

//! The player as actions, behaviours and scripts reach it: scenes, variables, script engine,
//! physics, video streams and action handles.
class IQSControlInterface
{
public:
    virtual ~IQSControlInterface() = default;

    //! The running player's control interface from the services object, or null.
    static IQSControlInterface* fromServices();

    //! Shows the scene of that name.
    virtual void switchToScene(const irr::c8* sceneName) = 0;
    //! Reads the scene of that name again and shows it when it is the shown one.
    virtual void reloadScene(const irr::c8* sceneName) = 0;
    //! Makes the camera active after the current frame; null does nothing.
    virtual void setActiveCamera(irr::scene::ICameraSceneNode* camera) = 0;
    //! The variable of that name with a reference for the caller, or null.
    virtual IQSVariable* getVariable(const irr::c8* name, bool createIfMissing) = 0;
    //! Writes a special variable back into the node or player state it names.
    virtual void onVariableChanged(IQSVariable* variable) = 0;
    //! The script engine, or null.
    virtual irr::IScriptEngine* getScriptEngine() = 0;
    //! The physics simulation of the shown scene, or null.
    virtual irr::physics::IPhysicsSimulation* getPhysicsSimulation() = 0;
    //! Saves the variable in the per-user settings store, or loads it from there.
    virtual void storeOrLoadVariable(IQSVariable* variable, bool load) = 0;
    //! Replaces the extension-script behaviour that receives input events.
    virtual void setBehaviorEventReceiver(irr::scene::ISceneNodeAnimator* behaviour) = 0;
    //! The list's handle for scripts; a list not registered yet is appended.
    virtual irr::s32 registerActionHandler(IQSActionHandler* actionList) = 0;
    //! The playing stream of that file, or a new one when create is set; null on failure.
    virtual irr::video::IVideoStreamControl* getVideoStream(const irr::c8* fileName, bool create,
                                                            IQSActionHandler* finishedActions) = 0;
    //! The network support object.
    virtual irr::net::INetworkSupport* getNetworkSupport() = 0;
    //! Opens a web page in the desktop's browser, as far as the player allows it.
    virtual void openWebPage(const irr::c8* url) {}
};
