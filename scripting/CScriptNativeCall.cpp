#include "scripting/CScriptNativeCall.h"

#include "engine/IQSControlInterface.h"
#include "engine/IQSPlayerScriptHost.h"
#include "engine/IScriptEngine.h"
#include "scripting/ScriptSceneNodeNatives.h"

namespace irr
{

CScriptNativeCall::CScriptNativeCall(IScriptEngine* engine)
    : Engine(engine), Arguments(engine->getArguments()), Host(IQSPlayerScriptHost::fromServices()),
      Control(IQSControlInterface::fromServices())
{
}

CScriptNativeCall::~CScriptNativeCall()
{
    Arguments->drop();
}

scene::ISceneManager* CScriptNativeCall::getSceneManager() const
{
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
    auto* node = static_cast<scene::ISceneNode*>(Arguments->getAttributeAsUserPointer(s32(index)));
    scene::ISceneManager* sceneManager = getSceneManager();
    return node && sceneManager && isNodeInScene(node, sceneManager) ? node : nullptr;
}

void CScriptNativeCall::log(const c8* text) const
{
    IrrlichtDevice* device = getDevice();
    if (device && device->getLogger())
        device->getLogger()->log(text, ELL_INFORMATION);
}

} // namespace irr
