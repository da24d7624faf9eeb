#pragma once

#include "scripting/CScriptNativeCall.h"

namespace irr
{

//! One call of a native the script engine registers itself: it works on the engine's
//! current scene manager, which the player sets to the shown scene's.
class CSceneNodeNativeCall : public CScriptNativeCall
{
public:
    explicit CSceneNodeNativeCall(IScriptEngine* engine);
};

} // namespace irr
