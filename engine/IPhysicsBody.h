#pragma once

#include <irrlicht.h>

namespace irr
{
namespace physics
{

//! One body of a physics simulation, as behaviours hold it: where it is, how fast it moves
//! and the last impact the simulation recorded for it.
class IPhysicsBody : public virtual IReferenceCounted
{
public:
    //! Centre of the body in world coordinates.
    virtual core::vector3df getPosition() const = 0;
    //! Rotation of the body as Euler angles in degrees.
    virtual core::vector3df getRotation() const = 0;
    //! Position and rotation as one matrix, in the engine's convention.
    virtual core::matrix4 getTransformation() const = 0;
    //! The body kind it was created with (EPhysicsBodyKind, or an unknown value).
    virtual s32 getKind() const = 0;
    //! Sets the linear velocity and wakes the body when the velocity is not zero.
    virtual void setLinearVelocity(const core::vector3df& velocity) = 0;
    //! The linear velocity.
    virtual core::vector3df getLinearVelocity() const = 0;
    //! Step time of the last recorded contact, 0 when none is pending.
    virtual u32 getContactStamp() const = 0;
    //! Sets the step time of the last recorded contact; 0 clears it.
    virtual void setContactStamp(u32 stamp) = 0;
    //! Sets the impulse of the last recorded contact.
    virtual void setImpulse(f32 impulse) = 0;
    //! Impulse of the last recorded contact.
    virtual f32 getImpulse() const = 0;
};

} // namespace physics
} // namespace irr
