#pragma once

#include <irrlicht.h>

namespace irr
{

//! The JavaScript engine as the player drives it.
class IScriptEngine : public virtual IReferenceCounted
{
public:
    //! Replaces the scene manager natives work on (null allowed).
    virtual void setSceneManager(scene::ISceneManager* sceneManager) = 0;

    //! Runs code in the global scope; sourceName appears in error messages.
    virtual bool executeCode(const c8* code, const c8* sourceName) = 0;

    //! Calls the global function of that name without arguments.
    virtual bool callFunction(const c8* name) = 0;

    //! Calls the global function of that name with a number and length bytes of data.
    virtual bool callFunction(const c8* name, s32 argument, const c8* data, u32 length) = 0;
};

} // namespace irr
