/*
 * Gives native handlers checked access to one script call: the argument list is fetched on
 * construction and dropped on destruction, so the object should live as long as the handler uses
 * its arguments. Node arguments are checked against the scene manager in effect, and the failures
 * found by hasCount and getCheckedNode go to the device's log.
 */
#include "scripting/CScriptNativeCall.h"

#include "engine/IQSControlInterface.h"
#include "engine/IQSPlayerScriptHost.h"
#include "engine/IScriptEngine.h"
#include "scripting/CSpidermonkeyScriptEngine.h"
#include "scripting/ScriptSceneNodeNatives.h"

#include <cmath>

namespace irr
{
namespace
{
// Two to the power of 32, the number of different 32-bit colours.
const f64 ColorRange = 4294967296.0;
}

CScriptNativeCall::CScriptNativeCall(IScriptEngine* engine)
    : Engine(engine), Arguments(engine->getArguments()), Host(IQSPlayerScriptHost::fromServices()),
      Control(IQSControlInterface::fromServices())
{
}

CScriptNativeCall::CScriptNativeCall(IScriptEngine* engine, scene::ISceneManager* sceneManager)
    : CScriptNativeCall(engine)
{
    SceneManager = sceneManager;
}

CScriptNativeCall::~CScriptNativeCall()
{
    if (Arguments)
        Arguments->drop();
}

scene::ISceneManager* CScriptNativeCall::getSceneManager() const
{
    // A manager given at construction wins over the one the player shows.
    if (SceneManager)
        return SceneManager;
    return Host ? Host->getActiveSceneManager() : nullptr;
}

IrrlichtDevice* CScriptNativeCall::getDevice() const
{
    return Engine->getDevice();
}

scene::ISceneNode* CScriptNativeCall::getNode(u32 index) const
{
    if (index >= getCount() || Arguments->getAttributeType(s32(index)) != io::EAT_USER_POINTER)
        return nullptr;
    // Script objects hold a bare pointer that may outlive its node, so it is given out only after
    // isNodeInScene has found it in the current scene.
    auto* node = static_cast<scene::ISceneNode*>(Arguments->getAttributeAsUserPointer(s32(index)));
    scene::ISceneManager* sceneManager = getSceneManager();
    return node && sceneManager && isNodeInScene(node, sceneManager) ? node : nullptr;
}

bool CScriptNativeCall::hasCount(u32 count, const c8* what) const
{
    if (getCount() == count)
        return true;
    log((core::stringc("Could not ") + what + ", wrong amount of parameters.").c_str());
    return false;
}

scene::ISceneNode* CScriptNativeCall::getCheckedNode(u32 count, const c8* what) const
{
    // The count is checked first, so that a wrong call logs one message, not two.
    if (!hasCount(count, what))
        return nullptr;
    scene::ISceneNode* node = getNode(0);
    if (!node)
        log((core::stringc("Could not ") + what + ", provided scene node is invalid.").c_str());
    return node;
}

core::vector3df CScriptNativeCall::getVectorFrom(u32 index) const
{
    // The caller has to make sure that index + 2 is still an argument.
    return core::vector3df(getFloat(index), getFloat(index + 1), getFloat(index + 2));
}

u32 CScriptNativeCall::getColor(u32 index) const
{
    auto* engine = dynamic_cast<CSpidermonkeyScriptEngine*>(Engine);
    f64 number = 0;
    // Without an exact finite number the integer attribute has to do. Otherwise 4278190080 stays
    // as it is and becomes 0xFF000000, while -16777216 keeps its sign through fmod and wraps to
    // 0xFF000000 in the cast; going through s64 keeps the conversion of negative numbers defined.
    if (!engine || !engine->getNumberArgument(index, number) || !std::isfinite(number))
        return u32(getInt(index));
    // Whole numbers modulo 2^32, so that 0xFF000000 and -16777216 are the same colour.
    return u32(s64(std::fmod(std::trunc(number), ColorRange)));
}

void CScriptNativeCall::log(const c8* text, const c8* hint) const
{
    IrrlichtDevice* device = getDevice();
    if (!device || !device->getLogger())
        return;
    if (hint)
        device->getLogger()->log(text, hint, ELL_INFORMATION);
    else
        device->getLogger()->log(text, ELL_INFORMATION);
}

} // namespace irr
