/*
 * Wraps one Bullet rigid body: it picks a collision shape from a kind and a size, places the body
 * and adds it to the simulation's world. Sizes come in as full extents and angles in degrees, and
 * both are converted on the way in. The transformation is read back from the motion state, not
 * from the world, so it can still be asked for after the body has left the simulation.
 */
#include "physics/CBulletBody.h"

#include "engine/EPhysicsBodyKind.h"
#include "physics/CBulletPhysicsSimulation.h"

#include <btBulletDynamicsCommon.h>

namespace irr
{
namespace physics
{
namespace
{

btVector3 toBullet(const core::vector3df& v)
{
    return btVector3(v.X, v.Y, v.Z);
}

core::vector3df fromBullet(const btVector3& v)
{
    return core::vector3df(f32(v.x()), f32(v.y()), f32(v.z()));
}

//! The character: a unit sphere scaled to an upright ellipsoid.
btCollisionShape* createCharacterShape(const core::vector3df& size)
{
    const btVector3 centre(0, 0, 0);
    const btScalar radius = 1;
    // A multi-sphere shape takes a different scale per axis, while Bullet's plain sphere shape
    // goes by one radius.
    btCollisionShape* shape = new btMultiSphereShape(&centre, &radius, 1);
    // The unit radius turns the scale into the radii: a size of (2, 4, 2) gives radii 1, 2 and 1.
    // Z follows X, so size.Z has no effect.
    shape->setLocalScaling(btVector3(size.X / 2, size.Y / 2, size.X / 2));
    return shape;
}

btCollisionShape* createShape(s32 kind, const core::vector3df& size, ILogger* logger)
{
    switch (kind)
    {
    case EPBK_SPHERE:
        return new btSphereShape(size.X / 2);
    case EPBK_BOX:
        // Bullet's box takes half extents, hence the halving.
        return new btBoxShape(toBullet(size / 2));
    case EPBK_CYLINDER:
        return new btCylinderShape(btVector3(size.X / 2, size.Y / 2, size.X / 2));
    case EPBK_CAPSULE:
        // Bullet's capsule height leaves out the round ends: a size with X 1 and Y 2 gives radius
        // 0.5 and a total height of 3.
        return new btCapsuleShape(size.X / 2, size.Y);
    case EPBK_CHARACTER:
        return createCharacterShape(size);
    default:
        // Stored documents rely on the full size here, not the halved one of kind 1.
        if (logger)
            logger->log((core::stringc("Warning: Creating a box physics body for unknown type ") +
                         core::stringc(kind))
                            .c_str(),
                        ELL_WARNING);
        return new btBoxShape(toBullet(size));
    }
}

btTransform startTransform(const core::vector3df& position, const core::vector3df& rotationDegrees)
{
    core::quaternion rotation;
    rotation.set(rotationDegrees.X * core::DEGTORAD, rotationDegrees.Y * core::DEGTORAD,
                 rotationDegrees.Z * core::DEGTORAD);
    return btTransform(btQuaternion(rotation.X, rotation.Y, rotation.Z, rotation.W),
                       toBullet(position));
}

} // namespace

CBulletBody::CBulletBody(CBulletPhysicsSimulation* simulation, s32 kind,
                         const core::vector3df& position, const core::vector3df& rotationDegrees,
                         const core::vector3df& size, f32 mass, bool affectedByGravity)
    : Simulation(simulation), Shape(createShape(kind, size, simulation->getLogger())),
      MotionState(new btDefaultMotionState(startTransform(position, rotationDegrees))), Mass(mass),
      Kind(kind)
{
    btVector3 inertia(0, 0, 0);
    // Zero mass makes a static body in Bullet, which needs no inertia.
    if (mass != 0)
        Shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, MotionState.get(), Shape.get(), inertia);
    RigidBody.reset(new btRigidBody(info));
    // fromCollisionObject casts this pointer back, so it must stay a CBulletBody pointer.
    RigidBody->setUserPointer(this);
    RigidBody->setCollisionFlags(RigidBody->getCollisionFlags() |
                                 btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    if (kind == EPBK_CHARACTER)
    {
        // A character drops its starting rotation. The upright transformation goes to the motion
        // state too, because the getters read from there.
        btTransform upright = RigidBody->getWorldTransform();
        upright.setRotation(btQuaternion::getIdentity());
        RigidBody->setWorldTransform(upright);
        MotionState->setWorldTransform(upright);
        // No contact can turn the character over.
        RigidBody->setAngularFactor(btVector3(0, 0, 0));
        // With zero thresholds no speed counts as slow enough to sleep, so a standing character
        // stays active.
        RigidBody->setSleepingThresholds(0, 0);
    }
    // This has to come before addRigidBody, which is where the world hands its gravity to the
    // body.
    if (!affectedByGravity)
        RigidBody->setFlags(RigidBody->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    Simulation->getDynamicsWorld()->addRigidBody(RigidBody.get());
}

CBulletBody::~CBulletBody()
{
    leaveSimulation();
}

void CBulletBody::leaveSimulation()
{
    // The simulation may have called this already; the destructor's call then does nothing.
    if (!Simulation)
        return;
    Simulation->getDynamicsWorld()->removeRigidBody(RigidBody.get());
    Simulation = nullptr;
}

core::vector3df CBulletBody::getPosition() const
{
    btTransform transform;
    MotionState->getWorldTransform(transform);
    return fromBullet(transform.getOrigin());
}

core::vector3df CBulletBody::getRotation() const
{
    return getTransformation().getRotationDegrees();
}

core::matrix4 CBulletBody::getTransformation() const
{
    btTransform transform;
    MotionState->getWorldTransform(transform);
    // Bullet's column-major layout is the engine's: translation in elements 12 to 14.
    btScalar elements[16];
    transform.getOpenGLMatrix(elements);
    // Skips the identity setup, as the loop fills all 16 elements.
    core::matrix4 matrix(core::matrix4::EM4CONST_NOTHING);
    for (u32 i = 0; i < 16; ++i)
        matrix[i] = f32(elements[i]);
    return matrix;
}

void CBulletBody::setLinearVelocity(const core::vector3df& velocity)
{
    RigidBody->setLinearVelocity(toBullet(velocity));
    // Bullet doesn't wake a sleeping body when its velocity is set. A zero velocity leaves it
    // asleep.
    if (velocity.getLength() > 0.000001f)
        RigidBody->activate();
}

core::vector3df CBulletBody::getLinearVelocity() const
{
    return fromBullet(RigidBody->getLinearVelocity());
}

CBulletBody* CBulletBody::fromCollisionObject(const void* object)
{
    return object ? static_cast<CBulletBody*>(
                        static_cast<const btCollisionObject*>(object)->getUserPointer())
                  : nullptr;
}

} // namespace physics
} // namespace irr
