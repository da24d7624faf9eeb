// Per-frame cost of 500 rigid boxes falling onto a 20,000-triangle static mesh: stepped
// through our simulation and the rigid-body behaviour's copy back to the nodes, against a
// bare Bullet program that steps the same bodies and shapes with the same parameters.
// Each iteration builds both worlds afresh (not timed) and runs one episode of each,
// alternating which goes first; "ratio" is ours over bare.

#include "engine/IQSControlInterface.h"
#include "behaviours/CTarnoAnimatorRigidPhysicsBody.h"
#include "engine/TarnoSceneManagers.h"
#include "physics/CBulletPhysicsSimulation.h"
#include "player/CVantorServices.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace irr;

namespace
{

// Each side has GridCells + 1 = 101 vertices, 10,201 in all. The indices are u16, so more than 255
// cells a side would overflow them.
const int GridCells = 100; // 100 x 100 quads: 20,000 triangles
const f32 CellSize = 2.f;
const int BoxesPerRow = 10;
const int BoxLayers = 5; // 500 boxes
const f32 Gravity = 10.f;
const u32 FrameMs = 16;
const int EpisodeFrames = 60;

//! The wavy floor's vertices, row by row, centred on the origin.
std::vector<core::vector3df> floorVertices()
{
    std::vector<core::vector3df> vertices;
    for (int z = 0; z <= GridCells; ++z)
        for (int x = 0; x <= GridCells; ++x)
        {
            // The halving is integer division, so an even GridCells keeps the floor centred: x
            // runs from -50 to 50 and px from -100 to 100.
            const f32 px = (x - GridCells / 2) * CellSize;
            const f32 pz = (z - GridCells / 2) * CellSize;
            vertices.emplace_back(px, std::sin(px * 0.1f) + std::cos(pz * 0.13f), pz);
        }
    return vertices;
}

// Splits each quad into two triangles that index the vertices of floorVertices(), so both must
// keep the same row-by-row order. Both worlds build their floor from these lists.
std::vector<u16> floorIndices()
{
    std::vector<u16> indices;
    const int row = GridCells + 1;
    for (int z = 0; z < GridCells; ++z)
        for (int x = 0; x < GridCells; ++x)
        {
            // a and b are neighbours in one row, c and d lie one row further along z. The first
            // quad has a = 0, b = 1, c = 101, d = 102.
            const u16 a = u16(z * row + x), b = u16(a + 1), c = u16(a + row), d = u16(c + 1);
            // Both triangles wind the same way around their shared edge b-c, so the whole floor
            // faces one side.
            for (u16 i : {a, c, b, b, c, d})
                indices.push_back(i);
        }
    return indices;
}

// Fills a layer along x, then z, then starts the next one 4 units higher. Box 123 has layer 1, x 3
// and z 2, which gives (-7.5, 12, -12). Odd layers are shifted by half a unit, so boxes do not
// fall exactly on top of those below.
core::vector3df boxPosition(int i)
{
    const int layer = i / (BoxesPerRow * BoxesPerRow);
    const int x = i % BoxesPerRow;
    const int z = (i / BoxesPerRow) % BoxesPerRow;
    return core::vector3df((x - BoxesPerRow / 2) * 4.f + (layer % 2) * 0.5f, 8.f + layer * 4.f,
                           (z - BoxesPerRow / 2) * 4.f);
}

//! Hands the benchmark's simulation to the behaviours.
class CBenchControl : public IQSControlInterface
{
public:
    void switchToScene(const c8*) override {}
    void reloadScene(const c8*) override {}
    void setActiveCamera(scene::ICameraSceneNode*) override {}
    IQSVariable* getVariable(const c8*, bool) override { return nullptr; }
    void onVariableChanged(IQSVariable*) override {}
    IScriptEngine* getScriptEngine() override { return nullptr; }
    physics::IPhysicsSimulation* getPhysicsSimulation() override { return Simulation; }
    void storeOrLoadVariable(IQSVariable*, bool) override {}
    void setBehaviorEventReceiver(scene::ISceneNodeAnimator*) override {}
    s32 registerActionHandler(IQSActionHandler*) override { return 0; }
    video::IVideoStreamControl* getVideoStream(const c8*, bool, IQSActionHandler*) override
    {
        return nullptr;
    }
    net::INetworkSupport* getNetworkSupport() override { return nullptr; }

    // Not owned. Each COurWorld puts its own simulation here, and the pointer is good only while
    // that world lives.
    physics::IPhysicsSimulation* Simulation = nullptr;
};

//! Our side: a scene manager with the floor mesh node and 500 nodes with rigid bodies.
class COurWorld
{
public:
    // The order matters: the simulation has its floor and is reachable through the control
    // interface before the first OnAnimate, in which the behaviours look for it.
    COurWorld(IrrlichtDevice* device, CBenchControl& control) : Device(device)
    {
        Smgr = scene::createTarnoSceneManager(device);
        scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
        for (const core::vector3df& v : floorVertices())
            buffer->Vertices.push_back(video::S3DVertex(v, {0, 1, 0}, 0xFFFFFFFF, {0, 0}));
        for (u16 i : floorIndices())
            buffer->Indices.push_back(i);
        // The mesh merges its box from the boxes of its buffers, so the buffer's has to be
        // computed first.
        buffer->recalculateBoundingBox();
        scene::SMesh* mesh = new scene::SMesh();
        mesh->addMeshBuffer(buffer);
        buffer->drop();
        mesh->recalculateBoundingBox();
        scene::IMeshSceneNode* floor = Smgr->addMeshSceneNode(mesh);
        scene::ITriangleSelector* selector = Smgr->createOctreeTriangleSelector(mesh, floor, 32);
        mesh->drop();
        auto* simulation = new physics::CBulletPhysicsSimulation(device, Gravity);
        simulation->setWorld(selector);
        selector->drop();
        Simulation = simulation;
        control.Simulation = Simulation;
        for (int i = 0; i < BoxesPerRow * BoxesPerRow * BoxLayers; ++i)
        {
            scene::ISceneNode* node = Smgr->addEmptySceneNode(nullptr, i);
            node->setPosition(boxPosition(i));
            // OnAnimate runs a node's animators before it refreshes the absolute transform.
            // Without this call, a behaviour reading the absolute position on its first frame
            // would find the origin.
            node->updateAbsolutePosition();
            auto* body = new scene::CTarnoAnimatorRigidPhysicsBody(Smgr, nullptr);
            // Full edge lengths, the counterpart of the half extents of 1 in CBareWorld.
            body->Size = core::vector3df(2, 2, 2);
            node->addAnimator(body);
            body->drop();
        }
        // The behaviours make their bodies on their first frame.
        Smgr->getRootSceneNode()->OnAnimate(Device->getTimer()->getTime());
    }
    // The scene goes first, so this object still holds its reference to the simulation while the
    // nodes and their behaviours are released.
    ~COurWorld()
    {
        Smgr->drop();
        Simulation->drop();
    }

    // Moves the stopped timer on by one frame, steps the bodies, then animates the nodes so that
    // they pick up this step's result. Calling OnAnimate on the root instead of drawing the scene
    // keeps rendering out of the measurement.
    void frame()
    {
        ITimer* timer = Device->getTimer();
        timer->setTime(timer->getTime() + FrameMs);
        Simulation->update();
        Smgr->getRootSceneNode()->OnAnimate(timer->getTime());
    }

private:
    IrrlichtDevice* Device;
    scene::ISceneManager* Smgr;
    physics::IPhysicsSimulation* Simulation;
};

//! The bare program: the same five Bullet objects, floor triangles and boxes.
class CBareWorld
{
public:
    CBareWorld()
    {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 4096;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 4096;
        Configuration.reset(new btDefaultCollisionConfiguration(info));
        Dispatcher.reset(new btCollisionDispatcher(Configuration.get()));
        Broadphase.reset(new btDbvtBroadphase());
        Solver.reset(new btSequentialImpulseConstraintSolver());
        World.reset(new btDiscreteDynamicsWorld(Dispatcher.get(), Broadphase.get(), Solver.get(),
                                                Configuration.get()));
        World->setGravity(btVector3(0, -Gravity, 0));

        const std::vector<core::vector3df> vertices = floorVertices();
        const std::vector<u16> indices = floorIndices();
        Mesh.reset(new btTriangleMesh(true, true));
        for (size_t i = 0; i < indices.size(); i += 3)
        {
            const core::vector3df& a = vertices[indices[i]];
            const core::vector3df& b = vertices[indices[i + 1]];
            const core::vector3df& c = vertices[indices[i + 2]];
            // The last argument turns off the search for duplicate vertices, so each triangle
            // stores its own three, 60,000 in total.
            Mesh->addTriangle(btVector3(a.X, a.Y, a.Z), btVector3(b.X, b.Y, b.Z),
                              btVector3(c.X, c.Y, c.Z), false);
        }
        FloorShape.reset(new btBvhTriangleMeshShape(Mesh.get(), true, true));
        // A mass of 0 makes the floor static in Bullet; it never moves and so needs no motion
        // state.
        Floor.reset(new btRigidBody(
            btRigidBody::btRigidBodyConstructionInfo(0, nullptr, FloorShape.get())));
        World->addRigidBody(Floor.get());

        for (int i = 0; i < BoxesPerRow * BoxesPerRow * BoxLayers; ++i)
        {
            const core::vector3df p = boxPosition(i);
            auto* shape = new btBoxShape(btVector3(1, 1, 1));
            btVector3 inertia(0, 0, 0);
            // Bullet does not derive the inertia from shape and mass by itself; with the zero
            // vector left in place the boxes would not rotate.
            shape->calculateLocalInertia(1, inertia);
            auto* motion = new btDefaultMotionState(
                btTransform(btQuaternion::getIdentity(), btVector3(p.X, p.Y, p.Z)));
            auto* body = new btRigidBody(
                btRigidBody::btRigidBodyConstructionInfo(1, motion, shape, inertia));
            World->addRigidBody(body);
            // The world keeps only plain pointers; these vectors own the objects and free them
            // with the CBareWorld.
            Shapes.emplace_back(shape);
            MotionStates.emplace_back(motion);
            Bodies.emplace_back(body);
        }
    }
    // The members below the world are destroyed before it, bodies included. They are taken out
    // here because the world's own destructor still visits whatever is registered with it.
    ~CBareWorld()
    {
        for (auto& body : Bodies)
            World->removeRigidBody(body.get());
        World->removeRigidBody(Floor.get());
    }

    // Each call advances 16 * 0.01 = 0.16 simulated seconds, or 9.6 fixed steps of 1/60. Bullet
    // carries the remainder over, so a frame runs 9 or 10 steps and stays within the limit of 10.
    void frame() { World->stepSimulation(btScalar(FrameMs) * 0.01f, 10, 1.f / 60.f); }

private:
    // Declaration order is part of the design: members are destroyed in reverse, so the world goes
    // before the solver, broadphase, dispatcher and configuration it points to, and the floor
    // shape before its mesh.
    std::unique_ptr<btDefaultCollisionConfiguration> Configuration;
    std::unique_ptr<btCollisionDispatcher> Dispatcher;
    std::unique_ptr<btBroadphaseInterface> Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> Solver;
    std::unique_ptr<btDiscreteDynamicsWorld> World;
    std::unique_ptr<btTriangleMesh> Mesh;
    std::unique_ptr<btBvhTriangleMeshShape> FloorShape;
    std::unique_ptr<btRigidBody> Floor;
    std::vector<std::unique_ptr<btCollisionShape>> Shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> MotionStates;
    std::vector<std::unique_ptr<btRigidBody>> Bodies;
};

using Clock = std::chrono::steady_clock;

// Times only the frames; callers build the world before the call and destroy it after. As a
// template it runs both world types through the same loop without a common base class.
template <class TWorld> Clock::duration episode(TWorld& world)
{
    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < EpisodeFrames; ++frame)
        world.frame();
    return Clock::now() - start;
}

void physicsRatio(benchmark::State& state)
{
    IrrlichtDevice* device = createDevice(video::EDT_NULL);
    // With the timer stopped, engine time moves only through COurWorld::frame(), so the episodes
    // do not depend on how fast the machine is.
    device->getTimer()->stop();
    CBenchControl control;
    auto* services = new vantor::CVantorServices(device, nullptr);
    services->setControlInterface(&control);
    Clock::duration ours{};
    Clock::duration bare{};
    bool oursFirst = true;
    for (auto _ : state)
    {
        for (int turn = 0; turn < 2; ++turn)
        {
            // With oursFirst set, turn 0 is ours and turn 1 bare; with it cleared, the comparison
            // swaps them. Each world lives in its own branch, so one is gone before the other is
            // built.
            if ((turn == 0) == oursFirst)
            {
                COurWorld world(device, control);
                ours += episode(world);
            }
            else
            {
                // A bare program installs no contact callback.
                const ContactProcessedCallback callback = gContactProcessedCallback;
                // The callback is a global shared by every Bullet world in the process, so one set
                // for our side would also be called for the bare world. It is put back after the
                // episode.
                gContactProcessedCallback = nullptr;
                CBareWorld world;
                bare += episode(world);
                gContactProcessedCallback = callback;
            }
        }
        oursFirst = !oursFirst;
    }
    const double frames = double(state.iterations()) * EpisodeFrames;
    state.counters["ours_ms_per_frame"] =
        std::chrono::duration<double, std::milli>(ours).count() / frames;
    state.counters["bare_ms_per_frame"] =
        std::chrono::duration<double, std::milli>(bare).count() / frames;
    // A ratio of the summed times, not a mean of the ratios of single iterations.
    state.counters["ratio"] =
        std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(bare).count();
    services->drop();
    device->drop();
}

} // namespace

// An even count lets each side go first equally often, three times here. The time the library
// itself prints also includes building the worlds; the counters cover the episodes alone.
BENCHMARK(physicsRatio)->Unit(benchmark::kMillisecond)->Iterations(6);

BENCHMARK_MAIN();
