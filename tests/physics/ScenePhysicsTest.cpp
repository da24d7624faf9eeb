// A scene's simulation as the player builds it at first showing: which parts of the world
// selector become static geometry, and deleted nodes leaving it again.
#include "player/ScenePhysics.h"

#include "engine/ETarnoBehaviourTypes.h"
#include "document/CTarno3DScene.h"
#include "engine/IPhysicsBody.h"
#include "engine/IPhysicsSimulation.h"
#include "engine/TarnoSceneManagers.h"
#include "player/CVantorServices.h"

#include <gtest/gtest.h>

using namespace irr;

namespace
{

//! Stands in for a behaviour of a given type id.
class CTypedBehaviour : public scene::ISceneNodeAnimator
{
public:
    // The type id comes in as a plain s32, and getType casts it back to the enum, so one class can
    // pose as whichever behaviour a test needs.
    explicit CTypedBehaviour(s32 type) : Type(type) {}
    void animateNode(scene::ISceneNode*, u32) override {}
    scene::ISceneNodeAnimator* createClone(scene::ISceneNode*, scene::ISceneManager*) override
    {
        return new CTypedBehaviour(Type);
    }
    scene::ESCENE_NODE_ANIMATOR_TYPE getType() const override
    {
        return scene::ESCENE_NODE_ANIMATOR_TYPE(Type);
    }
    s32 Type;
};

class ScenePhysicsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The null driver draws nothing, so these tests need no display or graphics card.
        Device = createDevice(video::EDT_NULL);
        Services = new vantor::CVantorServices(Device, nullptr);
        scene::ISceneManager* smgr = scene::createTarnoSceneManager(Device);
        Scene = new CTarno3DScene(smgr);
        // This gives up the creating reference, yet smgr is used on the next line and through
        // smgr() later, so the fixture relies on the scene holding the manager.
        smgr->drop();
        World = smgr->createMetaTriangleSelector();
    }
    void TearDown() override
    {
        // Simulation is still null when a test fails before building one or keeps its simulation
        // in a local variable.
        if (Simulation)
            Simulation->drop();
        // What was built from the device goes first; the device itself is dropped last.
        World->drop();
        Scene->drop();
        Services->drop();
        Device->drop();
    }

    scene::ISceneManager* smgr() const { return Scene->getSceneManager(); }

    //! A 10-unit cube at position (top at y + 5) whose selector is part of the world.
    scene::IMeshSceneNode* addCube(const core::vector3df& position,
                                   scene::ISceneNode* parent = nullptr)
    {
        scene::IMeshSceneNode* cube = smgr()->addCubeSceneNode(10, parent, -1, position);
        // Passing the cube as the node ties the triangles to its absolute transformation, so a
        // later move or change of parent moves them too.
        scene::ITriangleSelector* selector = smgr()->createTriangleSelector(cube->getMesh(), cube);
        cube->setTriangleSelector(selector);
        World->addTriangleSelector(selector);
        // The cube and World each hold a reference by now, so World keeps the selector even when
        // the cube leaves the scene.
        selector->drop();
        return cube;
    }

    void addBehaviour(scene::ISceneNode* node, s32 type)
    {
        scene::ISceneNodeAnimator* behaviour = new CTypedBehaviour(type);
        node->addAnimator(behaviour);
        behaviour->drop();
    }

    //! The top of the static world straight below (x, 100, 0), or -1000 for none.
    f32 groundAt(f32 x)
    {
        core::vector3df hit;
        // The ray ends at y = -100, so -1000 cannot be mistaken for a real hit.
        return Simulation->rayTest(core::vector3df(x, 100, 0), core::vector3df(x, -100, 0), hit)
                   ? hit.Y
                   : -1000.f;
    }

    IrrlichtDevice* Device = nullptr;
    vantor::CVantorServices* Services = nullptr;
    CTarno3DScene* Scene = nullptr;
    scene::IMetaTriangleSelector* World = nullptr;
    physics::IPhysicsSimulation* Simulation = nullptr;
};

} // namespace

TEST_F(ScenePhysicsTest, StaticWorldIsTheSceneGeometryWithoutBodiesAndCharacters)
{
    addCube({0, -10, 0});
    addBehaviour(addCube({20, 0, 0}), scene::ETBT_RIGID_PHYSICS_BODY);
    addBehaviour(addCube({40, 0, 0}), scene::ETBT_COLLISION_RESPONSE);
    addBehaviour(addCube({60, 0, 0}), scene::ETBT_TIMER);
    // Attached to its parent after it was placed, as the document loader does.
    scene::ISceneNode* parent = smgr()->addEmptySceneNode(nullptr, -1);
    parent->setPosition({80, 0, 0});
    // Created at the root with its top at y = 15 over x = 0, then moved under the parent, which
    // puts it at x = 80. Building from the old place would give 15 instead of -5 at x = 0 and
    // nothing at x = 80.
    scene::IMeshSceneNode* nested = addCube({0, 10, 0});
    parent->addChild(nested);
    // Still held (its selector does not hold it), but no longer in the scene.
    scene::IMeshSceneNode* removed = addCube({100, 0, 0});
    // Without this reference remove() could destroy the node, and the drop at the end of the test
    // would touch freed memory.
    removed->grab();
    removed->remove();

    Simulation = createScenePhysics(Services, Scene, World);
    ASSERT_NE(Simulation, nullptr);
    EXPECT_NEAR(groundAt(0), -5.f, 0.01f);
    EXPECT_EQ(groundAt(20), -1000.f);
    EXPECT_EQ(groundAt(40), -1000.f);
    // A timer behaviour does not take its node out of the static world: the cube centred at y = 0
    // is hit at its top, 5.
    EXPECT_NEAR(groundAt(60), 5.f, 0.01f);
    EXPECT_NEAR(groundAt(80), 15.f, 0.01f);
    EXPECT_EQ(groundAt(100), -1000.f);
    removed->drop();
}

TEST_F(ScenePhysicsTest, SimulationPullsDownWithTheSceneGravity)
{
    Scene->setGravity(10);
    Simulation = createScenePhysics(Services, Scene, World);
    ASSERT_NE(Simulation, nullptr);
    // No cube was added, so the body below has nothing to land on and gravity alone decides where
    // it goes.
    EXPECT_EQ(Simulation->getWorld()->getTriangleCount(), 0);
    physics::IPhysicsBody* body =
        Simulation->createBody(1, {0, 0, 0}, {0, 0, 0}, {2, 2, 2}, 1, true);
    // With the timer stopped, time moves just by the 100 ms set on the next line, whatever the
    // speed of the machine.
    Device->getTimer()->stop();
    Device->getTimer()->setTime(Device->getTimer()->getTime() + 100);
    Simulation->update();
    EXPECT_LT(body->getPosition().Y, 0.f);
}

TEST_F(ScenePhysicsTest, DeletedNodesLeaveTheStaticWorld)
{
    scene::ISceneNode* parent = smgr()->addEmptySceneNode(nullptr, -1);
    addCube({0, -10, 0}, parent);
    addCube({20, -10, 0});
    Simulation = createScenePhysics(Services, Scene, World);

    // The call names the parent, while the geometry belongs to its child: the whole subtree has to
    // leave, and the unrelated cube at x = 20 has to stay.
    removeFromStaticWorld(Simulation, parent);
    EXPECT_EQ(groundAt(0), -1000.f);
    EXPECT_NEAR(groundAt(20), -5.f, 0.01f);
}

TEST_F(ScenePhysicsTest, FactoryKindZeroCreatesNoSimulation)
{
    EXPECT_EQ(Services->createPhysicsSimulation(0, 10), nullptr);
    physics::IPhysicsSimulation* bullet = Services->createPhysicsSimulation(1, 10);
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->getSimulationKind(), 1);
    // This simulation is not stored in the fixture, so TearDown would not release it.
    bullet->drop();
}
