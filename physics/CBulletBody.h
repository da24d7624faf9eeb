#pragma once

#include "engine/IPhysicsBody.h"

#include <irrlicht.h>

#include <memory>

class btCollisionShape;
class btDefaultMotionState;
class btRigidBody;

namespace irr
{
namespace physics
{
class CBulletPhysicsSimulation;

//! One Bullet rigid body with its shape and motion state, living in one dynamics world.
class CBulletBody : public IPhysicsBody
{
public:
    //! Creates the body of that kind and adds it to the world; an unknown kind becomes a box
    //! of the full size and logs a warning.
    CBulletBody(CBulletPhysicsSimulation* simulation, s32 kind, const core::vector3df& position,
                const core::vector3df& rotationDegrees, const core::vector3df& size, f32 mass,
                bool affectedByGravity);
    //! Takes the rigid body out of its world, unless the world let go of it first.
    ~CBulletBody() override;
    CBulletBody(const CBulletBody&) = delete;
    CBulletBody& operator=(const CBulletBody&) = delete;

    core::vector3df getPosition() const override;
    core::vector3df getRotation() const override;
    core::matrix4 getTransformation() const override;
    s32 getKind() const override { return Kind; }
    void setLinearVelocity(const core::vector3df& velocity) override;
    core::vector3df getLinearVelocity() const override;
    u32 getContactStamp() const override { return ContactStamp; }
    void setContactStamp(u32 stamp) override { ContactStamp = stamp; }
    void setImpulse(f32 impulse) override { Impulse = impulse; }
    f32 getImpulse() const override { return Impulse; }

    //! Takes the rigid body out of the simulation's world, which is about to be deleted;
    //! the body keeps its last transformation.
    void leaveSimulation();
    //! The simulation the body lives in (not grabbed), or null after it was deleted.
    CBulletPhysicsSimulation* getSimulation() const { return Simulation; }
    //! The mass; 0 for a static body.
    f32 getMass() const { return Mass; }
    //! The Bullet rigid body.
    btRigidBody* getRigidBody() const { return RigidBody.get(); }
    //! The body behind a Bullet collision object, or null for objects that are not ours.
    static CBulletBody* fromCollisionObject(const void* object);

private:
    CBulletPhysicsSimulation* Simulation;
    std::unique_ptr<btCollisionShape> Shape;
    std::unique_ptr<btDefaultMotionState> MotionState;
    std::unique_ptr<btRigidBody> RigidBody;
    f32 Mass;
    s32 Kind;
    u32 ContactStamp = 0;
    f32 Impulse = 0.f;
};

} // namespace physics
} // namespace irr
