#pragma once

#include <irrlicht.h>

class CTarnoScene;

namespace irr
{
namespace physics
{
class IPhysicsSimulation;
}
namespace vantor
{
class CVantorServices;
}

//! The scene's physics simulation, its static world made of the parts of worldSelector
//! whose nodes are still in the scene and are neither rigid bodies nor characters; null
//! when none could be created. The caller drops it.
physics::IPhysicsSimulation* createScenePhysics(vantor::CVantorServices* services,
                                                CTarnoScene* scene,
                                                scene::ITriangleSelector* worldSelector);

//! Takes the triangles of node and its descendants out of the simulation's static world,
//! rebuilding it when any were part of it.
void removeFromStaticWorld(physics::IPhysicsSimulation* simulation, scene::ISceneNode* node);

} // namespace irr
