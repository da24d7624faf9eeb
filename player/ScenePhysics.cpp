/*
 * Builds a physics simulation for a scene and gives it static collision geometry. The simulation
 * is created first; then the node transformations are refreshed, the world selector's parts are
 * filtered into a new selector, and that selector is handed over as the world. Later removals edit
 * the selector that the simulation holds and rebuild the static world from it.
 */
#include "player/ScenePhysics.h"

#include "document/CTarnoScene.h"
#include "engine/ETarnoBehaviourTypes.h"
#include "engine/EPhysicsSimulationKind.h"
#include "engine/IPhysicsSimulation.h"
#include "engine/TarnoBehaviourLookup.h"
#include "engine/TarnoSceneGraph.h"
#include "engine/TarnoTriangleSelectors.h"
#include "player/CVantorServices.h"

namespace irr
{
namespace
{

//! Selectors read their node's absolute transformation, which the loader set before the
//! node had its parent.
void updateAbsolutePositions(scene::ISceneNode* node)
{
    // The parent goes before its children, because a child's absolute transformation is computed
    // from its parent's.
    node->updateAbsolutePosition();
    for (scene::ISceneNode* child : node->getChildren())
        updateAbsolutePositions(child);
}

bool isStaticGeometry(scene::ISceneNode* node, scene::ISceneManager* sceneManager)
{
    return scene::isInSceneGraph(node, sceneManager) &&
           !scene::findBehaviourOfType(node, scene::ETBT_RIGID_PHYSICS_BODY) &&
           !scene::findBehaviourOfType(node, scene::ETBT_COLLISION_RESPONSE);
}

scene::IMetaTriangleSelector* createStaticWorld(scene::ISceneManager* sceneManager,
                                                scene::ITriangleSelector* worldSelector)
{
    scene::IMetaTriangleSelector* world = sceneManager->createMetaTriangleSelector();
    // A selector that is not a meta selector gives null here, so the loop does not run and the
    // world stays empty.
    auto* parts = dynamic_cast<scene::IMetaTriangleSelector*>(worldSelector);
    for (u32 i = 0; parts && i < parts->getSelectorCount(); ++i)
    {
        scene::ITriangleSelector* part = parts->getSelector(i);
        if (isStaticGeometry(part->getSceneNodeForTriangle(0), sceneManager))
            world->addTriangleSelector(part);
    }
    return world;
}

} // namespace

physics::IPhysicsSimulation* createScenePhysics(vantor::CVantorServices* services,
                                                CTarnoScene* scene,
                                                scene::ITriangleSelector* worldSelector)
{
    const f32 gravity = scene->getGravity();
    physics::IPhysicsSimulation* simulation =
        services->createPhysicsSimulation(physics::EPSK_BULLET, gravity);
    scene::ISceneManager* sceneManager = scene->getSceneManager();
    // Without a scene manager the simulation is returned as it is, with no world set.
    if (!simulation || !sceneManager)
        return simulation;
    // This has to come before setWorld, or triangles would be taken from outdated transformations.
    updateAbsolutePositions(sceneManager->getRootSceneNode());
    scene::IMetaTriangleSelector* world = createStaticWorld(sceneManager, worldSelector);
    simulation->setWorld(world);
    // Ends the reference that createMetaTriangleSelector gave to this function.
    world->drop();
    return simulation;
}

void removeFromStaticWorld(physics::IPhysicsSimulation* simulation, scene::ISceneNode* node)
{
    auto* world = dynamic_cast<scene::IMetaTriangleSelector*>(simulation->getWorld());
    // The rebuild is skipped when no selector was removed, for instance for a node that was never
    // static.
    if (world && scene::removeSubtreeSelectors(world, {node}) > 0)
        simulation->rebuildStaticWorld();
}

} // namespace irr
