#pragma once

#include <irrlicht.h>

namespace irr
{

//! The JavaScript engine as the player drives it: running code, calling global functions,
//! and the natives through which scripts reach the player.
class IScriptEngine : public virtual IReferenceCounted
{
public:
    //! A native's implementation: reads getArguments(), sets a result with a setReturn
    //! operation. The returned number is ignored.
    typedef s32 (*NativeHandler)(IScriptEngine* engine);

    //! Replaces the scene manager natives work on (grabbed; null allowed).
    virtual void setSceneManager(scene::ISceneManager* sceneManager) = 0;
    //! The scene manager set, else the device's.
    virtual scene::ISceneManager* getSceneManager() = 0;
    //! The device (not grabbed).
    virtual IrrlichtDevice* getDevice() = 0;

    //! Runs code in the global scope; sourceName appears in error messages.
    virtual bool executeCode(const c8* code, const c8* sourceName) = 0;
    //! Runs code in the global scope under the source name "script".
    virtual bool executeCode(const c8* code) = 0;
    //! Runs a whole file under its name; false for a null file or a short read.
    virtual bool executeFile(io::IReadFile* file) = 0;
    //! Opens a file through the device's file system (archives included) and runs it.
    virtual bool executeFile(const c8* fileName) = 0;

    //! Calls the global function of that name without arguments.
    virtual bool callFunction(const c8* name) = 0;
    //! Calls the global function of that name with one number.
    virtual bool callFunction(const c8* name, s32 argument) = 0;
    //! Calls the global function of that name with one string; false for a null text.
    virtual bool callFunction(const c8* name, const c8* argument) = 0;
    //! Calls the global function of that name with a number and a string of exactly length
    //! bytes (zero bytes included); false for null data.
    virtual bool callFunction(const c8* name, s32 argument, const c8* data, u32 length) = 0;

    //! Defines a global function of that name that runs the handler; registering a name
    //! again defines it again.
    virtual bool registerNative(NativeHandler handler, const c8* name) = 0;

    //! The arguments of the native call in progress as unnamed attributes, in order; empty
    //! outside a call. The caller drops it.
    virtual io::IAttributes* getArguments() = 0;

    // The setters below give the native call in progress its result; outside a call they
    // do nothing.

    //! A new vector3d object.
    virtual void setReturnVector3d(f32 x, f32 y, f32 z) = 0;
    virtual void setReturnInt(s32 value) = 0;
    virtual void setReturnBool(bool value) = 0;
    virtual void setReturnWideString(const wchar_t* text) = 0;
    //! A new string copied from the text; null counts as empty.
    virtual void setReturnString(const c8* text) = 0;
    virtual void setReturnFloat(f32 value) = 0;
    //! A new script node object wrapping the node (no reference is held).
    virtual void setReturnSceneNode(scene::ISceneNode* node) = 0;

    //! 0 on the first call, then 1, 2 and so on over the engine's life.
    virtual s32 getNextUniqueId() = 0;
};

} // namespace irr
