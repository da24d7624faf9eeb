/*
 * Stateless helpers that reach scene parameters, clocks and the event registry through the scene
 * manager, and walk the behaviours attached to nodes. Clocks and registry depend on
 * CTarnoSceneManager::from recognising the manager; otherwise the helpers fall back to a default
 * or do nothing. The walks use type ids and dynamic_cast to find what a behaviour supports and
 * pass over those that lack the needed interface.
 */
#include "behaviours/CTarnoBehaviourServices.h"

#include "behaviours/CTarnoWorldSelectorHolder.h"
#include "engine/ETarnoBehaviourTypes.h"
#include "engine/CTarnoRealTime.h"
#include "engine/ITarnoAnimatorExtras.h"
#include "engine/CTarnoSceneManager.h"

namespace irr
{
namespace scene
{

namespace
{

bool getBoolParameter(ISceneManager* sceneManager, const c8* name)
{
    // Without a scene manager the test stops before the parameters are touched. A parameter that
    // was never set reads as false.
    return sceneManager && sceneManager->getParameters()->getAttributeAsBool(name);
}

// Null when the manager is not a CTarnoSceneManager, so callers have to cope with a missing timer.
ITimer* getTimer(ISceneManager* sceneManager)
{
    CTarnoSceneManager* extended = CTarnoSceneManager::from(sceneManager);
    return extended ? extended->getTimer() : nullptr;
}

bool takesWorldSelector(s32 type)
{
    return type == ETBT_ON_CLICK || type == ETBT_GAME_AI || type == ETBT_3RD_PERSON_CAMERA;
}

// The type id chooses the case and the cast then checks the class, so an animator that reports a
// matching id without the interface is skipped. Collision responses are handled apart because they
// take the selector through Irrlicht's own setWorld.
void giveWorldSelector(ISceneNodeAnimator* animator, ITriangleSelector* selector)
{
    const s32 type = animator->getType();
    if (takesWorldSelector(type))
    {
        if (auto* holder = dynamic_cast<CTarnoWorldSelectorHolder*>(animator))
            holder->setWorldTriangleSelector(selector);
    }
    else if (type == ETBT_COLLISION_RESPONSE)
    {
        if (auto* response = dynamic_cast<ISceneNodeAnimatorCollisionResponse*>(animator))
            response->setWorld(selector);
    }
}

} // namespace

const c8* const CTarnoBehaviourServices::ReloadedParameter = "IRR_Reloaded";

bool CTarnoBehaviourServices::isEditor(ISceneManager* sceneManager)
{
    return getBoolParameter(sceneManager, IRR_SCENE_MANAGER_IS_EDITOR);
}

bool CTarnoBehaviourServices::isReloaded(ISceneManager* sceneManager)
{
    return getBoolParameter(sceneManager, ReloadedParameter);
}

void CTarnoBehaviourServices::setReloaded(ISceneManager* sceneManager, bool reloaded)
{
    if (sceneManager)
        sceneManager->getParameters()->setAttribute(ReloadedParameter, reloaded);
}

u32 CTarnoBehaviourServices::getEngineTime(ISceneManager* sceneManager)
{
    ITimer* timer = getTimer(sceneManager);
    return timer ? timer->getTime() : 0;
}

u32 CTarnoBehaviourServices::getRealTime(ISceneManager* sceneManager)
{
    return CTarnoRealTime::now(getTimer(sceneManager));
}

bool CTarnoBehaviourServices::registerEventReceiver(ISceneManager* sceneManager,
                                                    ISceneNodeAnimator* behaviour)
{
    CTarnoSceneManager* extended = CTarnoSceneManager::from(sceneManager);
    if (extended)
        extended->registerEventReceiver(behaviour);
    // Tells whether the manager has a registry, not whether the behaviour was already in it.
    return extended != nullptr;
}

void CTarnoBehaviourServices::unregisterEventReceiver(ISceneManager* sceneManager,
                                                      ISceneNodeAnimator* behaviour)
{
    if (CTarnoSceneManager* extended = CTarnoSceneManager::from(sceneManager))
        extended->unregisterEventReceiver(behaviour);
}

bool CTarnoBehaviourServices::forwardEventToBehaviours(ISceneNode* node, const SEvent& event)
{
    if (!node)
        return false;
    // The enabled check comes first, so OnEvent is not called on behaviours that do not receive
    // events.
    for (ISceneNodeAnimator* animator : node->getAnimators())
        if (animator->isEventReceiverEnabled() && animator->OnEvent(event))
            return true;
    return false;
}

void CTarnoBehaviourServices::setWorldTriangleSelector(ISceneNode* root,
                                                       ITriangleSelector* selector)
{
    if (!root)
        return;
    for (ISceneNodeAnimator* animator : root->getAnimators())
        giveWorldSelector(animator, selector);
    // Recursion goes as deep as the scene tree, and a null selector is handed down like any other.
    for (ISceneNode* child : root->getChildren())
        setWorldTriangleSelector(child, selector);
}

void CTarnoBehaviourServices::replaceSceneNodeId(ISceneNode* node, s32 oldId, s32 newId)
{
    if (!node)
        return;
    // Covers this node alone, not its children. Animators without ITarnoAnimatorExtras, such as
    // Irrlicht's stock ones, are left untouched.
    for (ISceneNodeAnimator* animator : node->getAnimators())
        if (auto* extras = dynamic_cast<ITarnoAnimatorExtras*>(animator))
            extras->replaceSceneNodeId(oldId, newId);
}

void CTarnoBehaviourServices::restartBehaviours(ISceneNode* node)
{
    if (!node)
        return;
    // As with id replacement, children are not visited; a caller restarting a subtree must walk
    // it.
    for (ISceneNodeAnimator* animator : node->getAnimators())
        if (auto* extras = dynamic_cast<ITarnoAnimatorExtras*>(animator))
            extras->restart();
}

} // namespace scene
} // namespace irr
