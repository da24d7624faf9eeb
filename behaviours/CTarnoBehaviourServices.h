#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! Services every behaviour shares: scene parameters, the two clocks, the event registry,
//! and the walks over a scene's behaviours that the player and the clone action make.
class CTarnoBehaviourServices
{
public:
    //! The name of the scene parameter set on a scene shown again from the cache.
    static const c8* const ReloadedParameter;

    //! True while the scene is being edited ("IRR_Editor"); false without a scene manager.
    static bool isEditor(ISceneManager* sceneManager);
    //! True on a scene shown again from the cache ("IRR_Reloaded").
    static bool isReloaded(ISceneManager* sceneManager);
    //! Sets or clears "IRR_Reloaded".
    static void setReloaded(ISceneManager* sceneManager, bool reloaded);

    //! Engine time in milliseconds (the virtual timer, which can stop); 0 on a stock manager.
    static u32 getEngineTime(ISceneManager* sceneManager);
    //! Real time in milliseconds, which keeps running while engine time is stopped.
    static u32 getRealTime(ISceneManager* sceneManager);

    //! Puts the behaviour in the scene manager's event registry; false on a stock manager.
    static bool registerEventReceiver(ISceneManager* sceneManager, ISceneNodeAnimator* behaviour);
    //! Takes the behaviour out of the scene manager's event registry.
    static void unregisterEventReceiver(ISceneManager* sceneManager, ISceneNodeAnimator* behaviour);

    //! Camera path: offers the event to the node's behaviours that receive events, in order,
    //! until one consumes it. True when one did.
    static bool forwardEventToBehaviours(ISceneNode* node, const SEvent& event);

    //! Gives the world selector to every on-click, game-AI and third-person-camera behaviour
    //! and sets it as the world of every collision response, walking depth-first from root
    //! (a node's behaviours before its children).
    static void setWorldTriangleSelector(ISceneNode* root, ITriangleSelector* selector);

    //! Passes the node-id replacement to every behaviour of node.
    static void replaceSceneNodeId(ISceneNode* node, s32 oldId, s32 newId);
    //! Restarts every behaviour of node.
    static void restartBehaviours(ISceneNode* node);
};

} // namespace scene
} // namespace irr
