/*
 * Runs a Bullet world that holds the dynamic bodies and one static triangle mesh built from the
 * world selector. Each update turns the engine time passed into substeps, and during those a
 * contact callback stamps the touching bodies with the step's time and their strongest impulse.
 * Callers can then tell from a body's stamp whether it was hit in the latest step. The simulation
 * holds a reference to each listed body, to the selector and to the device.
 */
#include "physics/CBulletPhysicsSimulation.h"

#include "engine/EPhysicsBodyKind.h"
#include "engine/EPhysicsSimulationKind.h"
#include "physics/CBulletBody.h"

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace irr
{
namespace physics
{
namespace
{

const int PersistentManifoldPoolSize = 4096;
const int CollisionAlgorithmPoolSize = 4096;
//! Simulated seconds per engine millisecond: ten times real time, as documents expect.
const btScalar SimulatedSecondsPerMs = 0.01f;
const int MaxSubSteps = 10;
const btScalar FixedSubStep = 1.f / 60.f;
const f32 Tolerance = 0.000001f;

btVector3 toBullet(const core::vector3df& v)
{
    return btVector3(v.X, v.Y, v.Z);
}

btDefaultCollisionConfiguration* createConfiguration()
{
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = PersistentManifoldPoolSize;
    info.m_defaultMaxCollisionAlgorithmPoolSize = CollisionAlgorithmPoolSize;
    return new btDefaultCollisionConfiguration(info);
}

//! Stamps a body with the step and keeps the strongest impulse of the step: a step runs up
//! to ten substeps, and the landing's impulse must not give way to the resting contacts
//! of the substeps after it.
void stamp(CBulletBody* body, u32 stepTime, f32 impulse)
{
    // Example: impulses 5 and then 0.2 in one step leave 5, while 0.2 in the next step replaces
    // it, as the stamp differs. The comparison needs the old stamp, so the new one is set
    // afterwards.
    if (body->getContactStamp() != stepTime || body->getImpulse() < impulse)
        body->setImpulse(impulse);
    body->setContactStamp(stepTime);
}

//! Stamps both bodies of a contact that pushed with some impulse; characters record none.
bool recordContact(btManifoldPoint& point, void* object0, void* object1)
{
    const btScalar impulse = point.getAppliedImpulse();
    if (btFabs(impulse) <= Tolerance)
        return false;
    CBulletBody* bodies[] = {CBulletBody::fromCollisionObject(object0),
                             CBulletBody::fromCollisionObject(object1)};
    // Either side may be the static mesh, which has no CBulletBody; the other one then leads to
    // the simulation.
    CBulletBody* first = bodies[0] ? bodies[0] : bodies[1];
    if (!first || !first->getSimulation())
        return false;
    const u32 stepTime = first->getSimulation()->getLastStepTime();
    // Zero is also the stamp of a body without contacts, so it can't mark a step.
    if (stepTime == 0)
        return false;
    // One character cancels the record for both sides, so this check finishes before any body is
    // stamped.
    for (CBulletBody* body : bodies)
        if (body && body->getKind() == EPBK_CHARACTER)
            return false;
    for (CBulletBody* body : bodies)
        if (body)
            stamp(body, stepTime, f32(impulse));
    return false;
}

} // namespace

// A positive gravity pulls down, as the sign is flipped for the Y axis. The world keeps plain
// pointers to the dispatcher, broadphase, solver and configuration, so they must exist before it
// and outlive it.
CBulletPhysicsSimulation::CBulletPhysicsSimulation(IrrlichtDevice* device, f32 gravity)
    : Device(device), Gravity(-gravity), Configuration(createConfiguration()),
      Dispatcher(new btCollisionDispatcher(Configuration.get())),
      Broadphase(new btDbvtBroadphase()), Solver(new btSequentialImpulseConstraintSolver()),
      DynamicsWorld(new btDiscreteDynamicsWorld(Dispatcher.get(), Broadphase.get(), Solver.get(),
                                                Configuration.get()))
{
    Device->grab();
    DynamicsWorld->setGravity(btVector3(0, Gravity, 0));
    rebuildStaticWorld();
    // Bullet has a single global callback, so recordContact finds its simulation through the
    // bodies.
    gContactProcessedCallback = recordContact;
}

CBulletPhysicsSimulation::~CBulletPhysicsSimulation()
{
    // Behaviours may hold bodies beyond the world's life; those keep their last place.
    for (u32 i = 0; i < Bodies.size(); ++i)
    {
        // Has to happen while the dynamics world still exists, since it removes the rigid body
        // from it.
        Bodies[i]->leaveSimulation();
        Bodies[i]->drop();
    }
    removeStaticBody();
    // The world goes before the parts it points to, and the dispatcher before the configuration it
    // was built on.
    DynamicsWorld.reset();
    Solver.reset();
    Dispatcher.reset();
    Configuration.reset();
    Broadphase.reset();
    if (World)
        World->drop();
    Device->drop();
}

void CBulletPhysicsSimulation::setWorld(scene::ITriangleSelector* selector)
{
    // Grabbing before dropping keeps the selector alive when the same one is set again. Null
    // clears the static world.
    if (selector)
        selector->grab();
    if (World)
        World->drop();
    World = selector;
    rebuildStaticWorld();
}

void CBulletPhysicsSimulation::removeStaticBody()
{
    if (StaticBody)
        DynamicsWorld->removeRigidBody(StaticBody.get());
    // The body points to the shape and the shape to the mesh, so they are deleted in that order.
    StaticBody.reset();
    StaticShape.reset();
    StaticMesh.reset();
}

// Copies the selector's triangles into a new static body. Later changes to the selector don't show
// until this runs again.
void CBulletPhysicsSimulation::rebuildStaticWorld()
{
    removeStaticBody();
    const s32 capacity = World ? World->getTriangleCount() : 0;
    if (capacity <= 0)
        return;
    std::vector<core::triangle3df> triangles;
    triangles.resize(size_t(capacity));
    s32 count = 0;
    // The selector may deliver fewer triangles than its capacity, so count is what matters from
    // here on.
    World->getTriangles(triangles.data(), capacity, count, nullptr);
    if (count <= 0)
        return;
    StaticMesh.reset(new btTriangleMesh(true, true));
    for (s32 i = 0; i < count; ++i)
        StaticMesh->addTriangle(toBullet(triangles[size_t(i)].pointA),
                                toBullet(triangles[size_t(i)].pointB),
                                toBullet(triangles[size_t(i)].pointC), false);
    // The search tree is built right here, so the triangles must all be in the mesh by now.
    StaticShape.reset(new btBvhTriangleMeshShape(StaticMesh.get(), true, true));
    // Mass 0 makes it static, and without a motion state it sits at the origin, leaving the
    // triangles at their own coordinates.
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, StaticShape.get());
    StaticBody.reset(new btRigidBody(info));
    DynamicsWorld->addRigidBody(StaticBody.get());
}

void CBulletPhysicsSimulation::update()
{
    // LastStepTime stands still while there are no bodies, so the first step afterwards covers the
    // whole gap, up to the substep limit.
    if (Bodies.empty() || !DynamicsWorld)
        return;
    const u32 now = Device->getTimer()->getTime();
    const u32 elapsed = now - LastStepTime;
    // Set before stepping, because recordContact reads it during the step.
    LastStepTime = now;
    // Example: 10 ms become 0.1 simulated seconds, or 6 substeps. 20 ms would need 12, but 10 are
    // run and the other two are lost, so long frames slow the simulation down.
    DynamicsWorld->stepSimulation(btScalar(elapsed) * SimulatedSecondsPerMs, MaxSubSteps,
                                  FixedSubStep);
}

IPhysicsBody* CBulletPhysicsSimulation::createBody(s32 kind, const core::vector3df& position,
                                                   const core::vector3df& rotationDegrees,
                                                   const core::vector3df& size, f32 mass,
                                                   bool affectedByGravity)
{
    CBulletBody* body =
        new CBulletBody(this, kind, position, rotationDegrees, size, mass, affectedByGravity);
    // The list takes over the reference from new; a caller who wants to keep the body must grab
    // it.
    Bodies.push_back(body);
    return body;
}

void CBulletPhysicsSimulation::removeBody(IPhysicsBody* body)
{
    for (u32 i = 0; i < Bodies.size(); ++i)
        if (Bodies[i] == body)
        {
            // Erased first, as drop may delete the body. A body not in the list is ignored.
            Bodies.erase(i);
            body->drop();
            return;
        }
}

IPhysicsBody* CBulletPhysicsSimulation::getBody(u32 index) const
{
    return index < Bodies.size() ? Bodies[index] : nullptr;
}

s32 CBulletPhysicsSimulation::getSimulationKind() const
{
    return EPSK_BULLET;
}

bool CBulletPhysicsSimulation::rayTest(const core::vector3df& from, const core::vector3df& to,
                                       core::vector3df& outHit)
{
    const btVector3 start = toBullet(from);
    const btVector3 end = toBullet(to);
    btCollisionWorld::ClosestRayResultCallback result(start, end);
    DynamicsWorld->rayTest(start, end, result);
    // On a miss outHit keeps its old value.
    if (!result.hasHit())
        return false;
    const btVector3& hit = result.m_hitPointWorld;
    outHit.set(f32(hit.x()), f32(hit.y()), f32(hit.z()));
    return true;
}

} // namespace physics
} // namespace irr
