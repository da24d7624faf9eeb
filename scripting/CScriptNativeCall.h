#pragma once

#include <irrlicht.h>

class IQSControlInterface;

namespace irr
{
class IScriptEngine;
class IQSPlayerScriptHost;

//! One call of a player native: its arguments (dropped at the end of the call), the running
//! player and the scene it shows. Natives of the player work on the shown scene, not on the
//! script engine's scene manager.
class CScriptNativeCall
{
public:
    explicit CScriptNativeCall(IScriptEngine* engine);
    ~CScriptNativeCall();
    CScriptNativeCall(const CScriptNativeCall&) = delete;
    CScriptNativeCall& operator=(const CScriptNativeCall&) = delete;

    IScriptEngine* getEngine() const { return Engine; }
    io::IAttributes* getArguments() const { return Arguments; }
    u32 getCount() const { return Arguments->getAttributeCount(); }

    //! The running player as natives reach it, or null.
    IQSPlayerScriptHost* getHost() const { return Host; }
    //! The running player's control interface, or null.
    IQSControlInterface* getControl() const { return Control; }
    //! The shown scene's manager, or null.
    scene::ISceneManager* getSceneManager() const;
    //! The device, or null.
    IrrlichtDevice* getDevice() const;

    //! The node argument at index when it is a node of the shown scene, else null.
    scene::ISceneNode* getNode(u32 index) const;

    //! Writes a line to the engine log.
    void log(const c8* text) const;

private:
    IScriptEngine* Engine;
    io::IAttributes* Arguments;
    IQSPlayerScriptHost* Host;
    IQSControlInterface* Control;
};

} // namespace irr
