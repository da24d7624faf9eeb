/*
 * Binds a native call to the engine's own scene manager through the protected base constructor.
 */
#include "scripting/CSceneNodeNativeCall.h"

#include "engine/IScriptEngine.h"

namespace irr
{

CSceneNodeNativeCall::CSceneNodeNativeCall(IScriptEngine* engine)
    : CScriptNativeCall(engine, engine->getSceneManager())
{
}

} // namespace irr
