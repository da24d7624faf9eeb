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
    //! Number of arguments (0 when the engine has no device to hold them).
    u32 getCount() const { return Arguments ? Arguments->getAttributeCount() : 0; }
    s32 getInt(u32 index) const { return Arguments->getAttributeAsInt(s32(index)); }
    f32 getFloat(u32 index) const { return Arguments->getAttributeAsFloat(s32(index)); }
    bool getBool(u32 index) const { return Arguments->getAttributeAsBool(s32(index)); }
    core::stringc getString(u32 index) const { return Arguments->getAttributeAsString(s32(index)); }
    core::vector3df getVector(u32 index) const
    {
        return Arguments->getAttributeAsVector3d(s32(index));
    }
    //! Three numbers from index on as a vector.
    core::vector3df getVectorFrom(u32 index) const;
    //! A 32-bit ARGB colour, from the exact number: colours with alpha from 0x80 on lie
    //! beyond the integer range and would lose their low bits as floats.
    u32 getColor(u32 index) const;

    //! The running player as natives reach it, or null.
    IQSPlayerScriptHost* getHost() const { return Host; }
    //! The running player's control interface, or null.
    IQSControlInterface* getControl() const { return Control; }
    //! The shown scene's manager (or the one the call was made for), or null.
    scene::ISceneManager* getSceneManager() const;
    //! The device, or null.
    IrrlichtDevice* getDevice() const;

    //! The node argument at index when it is a node of the shown scene, else null.
    scene::ISceneNode* getNode(u32 index) const;

    //! Whether the call has count arguments; logs "Could not <what>, wrong amount of
    //! parameters." when it has not.
    bool hasCount(u32 count, const c8* what) const;

    //! The first argument's node when the call has count arguments and that node is in the
    //! shown scene; otherwise null, after logging "Could not <what>, " and which was wrong.
    scene::ISceneNode* getCheckedNode(u32 count, const c8* what) const;

    //! Writes a line (with its hint) to the engine log.
    void log(const c8* text, const c8* hint = nullptr) const;

protected:
    //! A call that works on the given scene manager instead of the shown scene's.
    CScriptNativeCall(IScriptEngine* engine, scene::ISceneManager* sceneManager);

private:
    IScriptEngine* Engine;
    io::IAttributes* Arguments;
    IQSPlayerScriptHost* Host;
    IQSControlInterface* Control;
    scene::ISceneManager* SceneManager = nullptr;
};

} // namespace irr
