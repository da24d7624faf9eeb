#pragma once

#include "engine/IPhysicsSimulation.h"

#include <irrlicht.h>

#include <memory>

class btBroadphaseInterface;
class btBvhTriangleMeshShape;
class btCollisionDispatcher;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
class btTriangleMesh;

namespace irr
{
namespace physics
{
class CBulletBody;

//! One Bullet dynamics world: a static triangle-mesh body made from the world selector and
//! the bodies behaviours create. Every engine millisecond advances it by 0.01 simulated
//! seconds, the speed stored documents are tuned to.
class CBulletPhysicsSimulation : public IPhysicsSimulation
{
public:
    //! A world pulling bodies down with gravity g (world gravity (0, -g, 0)); the device is
    //! grabbed, its timer gives the step times.
    CBulletPhysicsSimulation(IrrlichtDevice* device, f32 gravity);
    ~CBulletPhysicsSimulation() override;
    CBulletPhysicsSimulation(const CBulletPhysicsSimulation&) = delete;
    CBulletPhysicsSimulation& operator=(const CBulletPhysicsSimulation&) = delete;

    void setWorld(scene::ITriangleSelector* selector) override;
    scene::ITriangleSelector* getWorld() const override { return World; }
    void rebuildStaticWorld() override;
    void update() override;
    IPhysicsBody* createBody(s32 kind, const core::vector3df& position,
                             const core::vector3df& rotationDegrees, const core::vector3df& size,
                             f32 mass, bool affectedByGravity) override;
    u32 getBodyCount() const override { return Bodies.size(); }
    void removeBody(IPhysicsBody* body) override;
    IPhysicsBody* getBody(u32 index) const override;
    s32 getSimulationKind() const override;
    bool rayTest(const core::vector3df& from, const core::vector3df& to,
                 core::vector3df& outHit) override;

    //! The Y component of the world gravity.
    f32 getGravity() const { return Gravity; }
    //! Engine time of the last step, 0 before the first; contacts are stamped with it.
    u32 getLastStepTime() const { return LastStepTime; }
    //! The static body made of the world triangles, or null when there are none.
    btRigidBody* getStaticBody() const { return StaticBody.get(); }
    //! The Bullet world.
    btDiscreteDynamicsWorld* getDynamicsWorld() const { return DynamicsWorld.get(); }
    //! The device's logger.
    ILogger* getLogger() const { return Device->getLogger(); }

private:
    void removeStaticBody();

    IrrlichtDevice* Device;
    scene::ITriangleSelector* World = nullptr;
    f32 Gravity;
    std::unique_ptr<btDefaultCollisionConfiguration> Configuration;
    std::unique_ptr<btCollisionDispatcher> Dispatcher;
    std::unique_ptr<btBroadphaseInterface> Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> Solver;
    std::unique_ptr<btDiscreteDynamicsWorld> DynamicsWorld;
    std::unique_ptr<btTriangleMesh> StaticMesh;
    std::unique_ptr<btBvhTriangleMeshShape> StaticShape;
    std::unique_ptr<btRigidBody> StaticBody;
    core::array<CBulletBody*> Bodies;
    u32 LastStepTime = 0;
};

} // namespace physics
} // namespace irr
