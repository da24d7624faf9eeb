// Scene, camera, action-list and physics natives of the player.

#include "actions/IQSActionHandler.h"
#include "behaviours/CTarnoAnimatorCollisionResponse.h"
#include "behaviours/CTarnoAnimatorRigidPhysicsBody.h"
#include "engine/ETarnoBehaviourTypes.h"
#include "engine/CTarnoSceneNodeCloner.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/IPhysicsBody.h"
#include "engine/IQSControlInterface.h"
#include "engine/IQSPlayerScriptHost.h"
#include "engine/IScriptEngine.h"
#include "engine/ITarnoActorCommands.h"
#include "scripting/CScriptNativeCall.h"
#include "scripting/ScriptPlayerNativeHandlers.h"

namespace irr
{
namespace playernatives
{
namespace
{

// Accepts Irrlicht's own camera type and the player's. setActiveCamera casts without a further
// check on the strength of this test, so a type added here must derive from ICameraSceneNode. The
// node must not be null.
bool isCamera(scene::ISceneNode* node)
{
    const u32 type = node->getType();
    return type == scene::ESNT_CAMERA || type == scene::ETNT_CAMERA;
}

//! The node's first behaviour of that type, or null.
scene::ISceneNodeAnimator* findBehaviour(scene::ISceneNode* node, s32 type)
{
    // The types are compared as plain numbers because the player's behaviour types are not part of
    // Irrlicht's own animator enumeration.
    for (scene::ISceneNodeAnimator* behaviour : node->getAnimators())
        if (s32(behaviour->getType()) == type)
            return behaviour;
    return nullptr;
}

// A missing behaviour and one of another class both end as null, because casting null gives null.
// rigidBody works the same way.
physics::IPhysicsBody* collisionResponseBody(scene::ISceneNode* node)
{
    auto* response = dynamic_cast<scene::CTarnoAnimatorCollisionResponse*>(
        findBehaviour(node, scene::ETBT_COLLISION_RESPONSE));
    return response ? response->getBody() : nullptr;
}

physics::IPhysicsBody* rigidBody(scene::ISceneNode* node)
{
    auto* rigid = dynamic_cast<scene::CTarnoAnimatorRigidPhysicsBody*>(
        findBehaviour(node, scene::ETBT_RIGID_PHYSICS_BODY));
    return rigid ? rigid->getBody() : nullptr;
}

} // namespace

// Returns the clone to the script; if the node is missing or cloning fails, no return value is
// set.
s32 cloneSceneNode(IScriptEngine* engine)
{
    CScriptNativeCall call(engine);
    scene::ISceneNode* node = call.getCount() == 1 ? call.getNode(0) : nullptr;
    if (!node)
        return 0;
    // Unlike the clone action, the clone keeps the source's visibility and runs nothing.
    if (scene::ISceneNode* clone =
            scene::CTarnoSceneNodeCloner::cloneSceneNode(node, call.getSceneManager()))
        engine->setReturnSceneNode(clone);
    return 0;
}

s32 switchToScene(IScriptEngine* engine)
{
    CScriptNativeCall call(engine);
    if (call.getControl() && call.getCount() >= 1)
        call.getControl()->switchToScene(call.getArguments()->getAttributeAsString(0).c_str());
    return 0;
}

// Runs the action list with the number in the first argument. The second argument, the node to run
// it on, is optional.
s32 invokeAction(IScriptEngine* engine)
{
    CScriptNativeCall call(engine);
    scene::ISceneManager* sceneManager = call.getSceneManager();
    if (!sceneManager || call.getCount() == 0)
        return 0;
    IQSActionHandler* actions =
        call.getHost()->getActionHandler(call.getArguments()->getAttributeAsInt(0));
    if (!actions)
        return 0;
    scene::ISceneNode* node = call.getCount() >= 2 ? call.getNode(1) : nullptr;
    // A missing or unresolved node falls back to the root, so the list still runs.
    actions->execute(node ? node : sceneManager->getRootSceneNode(), sceneManager);
    return 0;
}

s32 setActiveCamera(IScriptEngine* engine)
{
    CScriptNativeCall call(engine);
    if (call.getCount() != 1)
        return 0;
    scene::ISceneNode* node = call.getNode(0);
    // Nodes that are not cameras are ignored and the active camera stays as it was.
    if (node && isCamera(node))
        call.getSceneManager()->setActiveCamera(static_cast<scene::ICameraSceneNode*>(node));
    return 0;
}

s32 getActiveCamera(IScriptEngine* engine)
{
    CScriptNativeCall call(engine);
    if (call.getCount() == 0)
        if (scene::ISceneManager* sceneManager = call.getSceneManager())
            engine->setReturnSceneNode(sceneManager->getActiveCamera());
    return 0;
}

s32 get3DPosFrom2DPos(IScriptEngine* engine)
{
    CScriptNativeCall call(engine);
    scene::ISceneManager* sceneManager = call.getSceneManager();
    if (!sceneManager || call.getCount() != 2)
        return 0;
    const core::position2di position(call.getArguments()->getAttributeAsInt(0),
                                     call.getArguments()->getAttributeAsInt(1));
    // Only the far end of the ray is returned. Irrlicht puts it on the camera's far plane, so the
    // result is not a point on the object under the pixel; a script gets the line of sight by
    // joining the camera's position to it.
    const core::line3df ray = sceneManager->getSceneCollisionManager()->getRayFromScreenCoordinates(
        position, sceneManager->getActiveCamera());
    engine->setReturnVector3d(ray.end.X, ray.end.Y, ray.end.Z);
    return 0;
}

s32 get2DPosFrom3DPos(IScriptEngine* engine)
{
    CScriptNativeCall call(engine);
    scene::ISceneManager* sceneManager = call.getSceneManager();
    // The position comes as three separate numbers, not as one vector.
    if (!sceneManager || call.getCount() != 3)
        return 0;
    io::IAttributes* arguments = call.getArguments();
    const core::vector3df position(arguments->getAttributeAsFloat(0),
                                   arguments->getAttributeAsFloat(1),
                                   arguments->getAttributeAsFloat(2));
    const core::position2di screen =
        sceneManager->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
            position, sceneManager->getActiveCamera());
    // The pixel position is returned in X and Y with Z as 0. For a point behind the camera
    // Irrlicht gives -10000, -10000, which scripts can tell from a visible position.
    engine->setReturnVector3d(f32(screen.X), f32(screen.Y), 0);
    return 0;
}

s32 setPhysicsVelocity(IScriptEngine* engine)
{
    CScriptNativeCall call(engine);
    // The node and three velocity components, so 4 arguments exactly.
    scene::ISceneNode* node = call.getCount() == 4 ? call.getNode(0) : nullptr;
    if (!node)
        return 0;
    io::IAttributes* arguments = call.getArguments();
    const core::vector3df velocity(arguments->getAttributeAsFloat(1),
                                   arguments->getAttributeAsFloat(2),
                                   arguments->getAttributeAsFloat(3));
    // A node may carry both behaviours, and each body found gets the same velocity. A node with
    // neither is left alone.
    for (physics::IPhysicsBody* body : {collisionResponseBody(node), rigidBody(node)})
        if (body)
            body->setLinearVelocity(velocity);
    return 0;
}

s32 aiCommand(IScriptEngine* engine)
{
    CScriptNativeCall call(engine);
    scene::ISceneNode* node = call.getCount() >= 2 ? call.getNode(0) : nullptr;
    // The behaviour is found by its type number and then cast across to the command interface, so
    // a game character behaviour that does not implement it is skipped. Only the first such
    // behaviour on the node is considered.
    auto* actor =
        node ? dynamic_cast<scene::ITarnoActorCommands*>(findBehaviour(node, scene::ETBT_GAME_AI))
             : nullptr;
    if (!actor)
        return 0;
    io::IAttributes* arguments = call.getArguments();
    const core::stringc command = arguments->getAttributeAsString(1);
    // Commands are compared exactly, including case, and unknown ones do nothing. "moveto" needs a
    // vector as third argument, so "moveto" with two arguments matches no branch; "attack" acts
    // only if its third argument resolves to a node.
    if (command == "cancel")
        actor->cancel(node);
    else if (command == "moveto" && call.getCount() >= 3)
        actor->moveTo(node, arguments->getAttributeAsVector3d(2));
    else if (command == "attack")
        if (scene::ISceneNode* target = call.getNode(2))
            actor->attack(node, target);
    return 0;
}

} // namespace playernatives
} // namespace irr
