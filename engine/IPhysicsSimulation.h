#pragma once

#include <irrlicht.h>

namespace irr
{
namespace physics
{
class IPhysicsBody;

//! One scene's physics world: a static body made of the scene geometry and the dynamic
//! bodies behaviours create, stepped once per frame by the player.
class IPhysicsSimulation : public virtual IReferenceCounted
{
public:
    //! Replaces the triangles of the static world (grabbed; null for none) and rebuilds it.
    virtual void setWorld(scene::ITriangleSelector* selector) = 0;
    //! The triangles of the static world, or null.
    virtual scene::ITriangleSelector* getWorld() const = 0;
    //! Builds the static body again from the current world triangles.
    virtual void rebuildStaticWorld() = 0;
    //! Advances the simulation by the engine time passed since the last step.
    virtual void update() = 0;
    //! A new body, held by the simulation until removeBody; the caller grabs it to keep it.
    virtual IPhysicsBody* createBody(s32 kind, const core::vector3df& position,
                                     const core::vector3df& rotationDegrees,
                                     const core::vector3df& size, f32 mass,
                                     bool affectedByGravity) = 0;
    //! Number of bodies.
    virtual u32 getBodyCount() const = 0;
    //! Takes the body out of the simulation; a body it does not hold is ignored.
    virtual void removeBody(IPhysicsBody* body) = 0;
    //! The body at index, or null out of range.
    virtual IPhysicsBody* getBody(u32 index) const = 0;
    //! The factory kind this simulation was created with (EPhysicsSimulationKind).
    virtual s32 getSimulationKind() const = 0;
    //! The closest hit of the ray from one point to the other; false when nothing is hit.
    virtual bool rayTest(const core::vector3df& from, const core::vector3df& to,
                         core::vector3df& outHit) = 0;
};

} // namespace physics
} // namespace irr
