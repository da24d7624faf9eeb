// The Bullet bridge on a null device whose stopped timer the tests move by hand. Bullet's
// own state is looked at only where the bridge's interface cannot show it (sleeping).
#include "physics/CBulletBody.h"
#include "physics/CBulletPhysicsSimulation.h"

#include "engine/EPhysicsBodyKind.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <string>

using namespace irr;
using namespace irr::physics;

namespace
{

// Drives the simulation through its public interface and checks what bodies report back: velocity,
// position, contact stamp, impulse and ray hits. A fixture builds a null device and a simulation
// under gravity 10; each test creates bodies, moves the shared timer by milliseconds and steps, so
// results depend on the times set and not on the speed of the machine. Simulated time runs ten
// times as fast as engine time: 16 ms asks for 0.16 s, cut into substeps of 1/60 s with at most
// ten per update. Bodies come back as plain pointers that the simulation holds, so a test must
// grab one that is to outlive its removal.
const f32 Gravity = 10.f;

//! Counts the log lines that contain a text.
class CLogCounter : public IEventReceiver
{
public:
    explicit CLogCounter(const char* text) : Text(text) {}
    bool OnEvent(const SEvent& event) override
    {
        // The event type is tested first because LogEvent is part of a union and its Text pointer
        // is valid only for log events.
        if (event.EventType == EET_LOG_TEXT_EVENT &&
            std::string(event.LogEvent.Text).find(Text) != std::string::npos)
            ++Count;
        // False leaves the event unhandled, so Irrlicht's logger goes on to print the line.
        return false;
    }
    std::string Text;
    int Count = 0;
};

// Log is a member because the device keeps a pointer to it as event receiver until TearDown drops
// the device. Simulation is dropped before Device, as it was built on it.
class BulletPhysicsSimulationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL, core::dimension2du(64, 64), 16, false, false, false,
                              &Log);
        // A stopped Irrlicht timer returns exactly the time last set, so no real time leaks into
        // the substep counts.
        Device->getTimer()->stop();
        Device->getTimer()->setTime(0);
        Simulation = new CBulletPhysicsSimulation(Device, Gravity);
    }
    void TearDown() override
    {
        Simulation->drop();
        Device->drop();
    }

    //! Moves engine time on by ms and steps once.
    void step(u32 ms)
    {
        // The time must move before update(), which works out its substeps from the engine time
        // passed since the last one.
        ITimer* timer = Device->getTimer();
        timer->setTime(timer->getTime() + ms);
        Simulation->update();
    }

    //! A 100 x 100 floor of two triangles at height y as the static world.
    void setFloor(f32 y)
    {
        scene::ISceneManager* smgr = Device->getSceneManager();
        // One tile of 100 x 100 gives a single quad centred on the origin, so the floor reaches
        // from -50 to 50 in x and z.
        scene::IMesh* mesh = smgr->getGeometryCreator()->createPlaneMesh(
            core::dimension2df(100, 100), core::dimension2du(1, 1));
        scene::IMeshSceneNode* floor =
            smgr->addMeshSceneNode(mesh, nullptr, -1, core::vector3df(0, y, 0));
        mesh->drop();
        // The selector places its triangles by the node's absolute transformation, which has to be
        // current before the world is read from it.
        floor->updateAbsolutePosition();
        scene::ITriangleSelector* selector = smgr->createTriangleSelector(floor->getMesh(), floor);
        Simulation->setWorld(selector);
        selector->drop();
    }

    //! Height at which a ray straight down from above (x, z) first hits something.
    f32 topAt(f32 x, f32 z)
    {
        // A miss is reported by EXPECT_TRUE and the function still returns a height, since gtest's
        // ASSERT macros cannot be used in a function that returns a value.
        core::vector3df hit;
        EXPECT_TRUE(
            Simulation->rayTest(core::vector3df(x, 100, z), core::vector3df(x, -100, z), hit));
        return hit.Y;
    }

    CLogCounter Log{"Warning: Creating a box physics body for unknown type"};
    IrrlichtDevice* Device = nullptr;
    CBulletPhysicsSimulation* Simulation = nullptr;
};

} // namespace

TEST_F(BulletPhysicsSimulationTest, FramesRunFixedSubstepsOfOneSixtiethAndCarryTheRest)
{
    // Free fall: every substep adds g / 60 to the speed, so the speed counts substeps.
    IPhysicsBody* body =
        Simulation->createBody(EPBK_SPHERE, core::vector3df(0, 0, 0), core::vector3df(0, 0, 0),
                               core::vector3df(1, 1, 1), 1, true);
    // With gravity 10 this is about -0.167, so the three checks expect speeds of -1.5, -3.17 and
    // -4.83.
    const f32 perSubstep = -Gravity / 60;

    step(16); // 0.16 s: nine substeps, 0.01 s kept for the next frame
    EXPECT_NEAR(body->getLinearVelocity().Y, 9 * perSubstep, 1e-4f);
    step(16); // 0.17 s: ten substeps
    EXPECT_NEAR(body->getLinearVelocity().Y, 19 * perSubstep, 1e-4f);
    step(100); // 1 simulated second asked, ten substeps (1/6 s) run, the rest dropped
    EXPECT_NEAR(body->getLinearVelocity().Y, 29 * perSubstep, 1e-4f);
}

TEST_F(BulletPhysicsSimulationTest, BodyKindsGetTheirShapes)
{
    struct SCase
    {
        s32 Kind;
        core::vector3df Size;
        f32 Top; // height of the body's top above its centre
    };
    // The tops show how Size is read. A sphere takes X as its diameter, so 4 gives 2 and the 8s
    // are ignored. Box, cylinder and character reach half of Y. A capsule's Y covers only the
    // straight part: 4 / 2 plus the cap radius 2 / 2 gives 3.
    const SCase cases[] = {
        {EPBK_SPHERE, {4, 8, 8}, 2},    {EPBK_BOX, {2, 6, 2}, 3},
        {EPBK_CYLINDER, {2, 4, 8}, 2},  {EPBK_CAPSULE, {2, 4, 2}, 3},
        {EPBK_CHARACTER, {2, 6, 2}, 3}, {7, {1, 2, 3}, 2}, // unknown: full size, not halved
    };
    for (u32 i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        // Bodies stand 20 apart, far more than their widths, so each ray meets only its own body.
        // Mass 0 keeps them in place without a step.
        const f32 x = 20.f * f32(i);
        IPhysicsBody* body =
            Simulation->createBody(cases[i].Kind, core::vector3df(x, 0, 0),
                                   core::vector3df(0, 0, 0), cases[i].Size, 0, true);
        EXPECT_EQ(body->getKind(), cases[i].Kind);
        EXPECT_NEAR(topAt(x, 0), cases[i].Top, 0.05f) << "kind " << cases[i].Kind;
    }
    // Only the unknown kind 7 may log the warning; the five known kinds must stay silent.
    EXPECT_EQ(Log.Count, 1);
    EXPECT_EQ(Simulation->getBodyCount(), 6u);
}

TEST_F(BulletPhysicsSimulationTest, SphereWithoutMassIsStatic)
{
    IPhysicsBody* sphere =
        Simulation->createBody(EPBK_SPHERE, core::vector3df(0, 5, 0), core::vector3df(0, 0, 0),
                               core::vector3df(2, 2, 2), 0, true);
    // Gravity is on for this body, so only the zero mass holds it. The position must match
    // exactly, not just nearly.
    for (int i = 0; i < 10; ++i)
        step(20);
    EXPECT_EQ(sphere->getPosition(), core::vector3df(0, 5, 0));
    EXPECT_NEAR(topAt(0, 0), 6.f, 0.01f); // radius 1
}

TEST_F(BulletPhysicsSimulationTest, CharacterNeverTurnsNorSleepsWhereABoxDoes)
{
    setFloor(0);
    IPhysicsBody* character =
        Simulation->createBody(EPBK_CHARACTER, core::vector3df(0, 3, 0), core::vector3df(0, 45, 0),
                               core::vector3df(2, 4, 2), 1, true);
    IPhysicsBody* box =
        Simulation->createBody(EPBK_BOX, core::vector3df(20, 3, 0), core::vector3df(0, 0, 0),
                               core::vector3df(2, 2, 2), 1, true);
    // The 45 degrees passed at creation are discarded: a character starts upright and unturned.
    EXPECT_EQ(character->getRotation(), core::vector3df(0, 0, 0));
    // A sideways push that would tip anything able to turn.
    character->setLinearVelocity(core::vector3df(5, 0, 0));
    // 60 frames are 9.6 simulated seconds, enough for the box to land and pass Bullet's default
    // two seconds of rest before sleeping.
    for (int i = 0; i < 60; ++i)
        step(16);
    EXPECT_TRUE(character->getRotation().equals(core::vector3df(0, 0, 0), 1e-3f));
    EXPECT_NEAR(character->getPosition().Y, 2.f, 0.1f);
    const auto state = [](IPhysicsBody* body)
    { return static_cast<CBulletBody*>(body)->getRigidBody()->getActivationState(); };
    EXPECT_EQ(state(box), ISLAND_SLEEPING);
    // ACTIVE_TAG also rules out WANTS_DEACTIVATION, the state Bullet gives a resting body before
    // it sleeps, and DISABLE_DEACTIVATION, which is a value of its own.
    EXPECT_EQ(state(character), ACTIVE_TAG);
}

TEST_F(BulletPhysicsSimulationTest, CollidingBodiesShareTheStepStampAndImpulse)
{
    // A second simulation without gravity shares the device's timer. The fixture's own one is not
    // updated here.
    CBulletPhysicsSimulation* weightless = new CBulletPhysicsSimulation(Device, 0);
    IPhysicsBody* a =
        weightless->createBody(EPBK_BOX, core::vector3df(0, 0, 0), core::vector3df(0, 0, 0),
                               core::vector3df(2, 2, 2), 1, true);
    IPhysicsBody* b =
        weightless->createBody(EPBK_BOX, core::vector3df(5, 0, 0), core::vector3df(0, 0, 0),
                               core::vector3df(2, 2, 2), 1, true);
    a->setLinearVelocity(core::vector3df(10, 0, 0));
    ITimer* timer = Device->getTimer();
    // The facing sides are 3 apart, so at speed 10 they meet after 0.3 s, in the second frame. The
    // loop must stop at the first contact, because the stamp is compared with the time of the last
    // step below.
    for (int i = 0; i < 30 && a->getContactStamp() == 0; ++i)
    {
        timer->setTime(timer->getTime() + 16);
        weightless->update();
    }
    ASSERT_NE(a->getContactStamp(), 0u);
    EXPECT_EQ(a->getContactStamp(), weightless->getLastStepTime());
    EXPECT_EQ(b->getContactStamp(), a->getContactStamp());
    EXPECT_GT(a->getImpulse(), 0.f);
    EXPECT_EQ(b->getImpulse(), a->getImpulse());
    EXPECT_GT(b->getLinearVelocity().X, 0.f);
    weightless->drop();
}

TEST_F(BulletPhysicsSimulationTest, CharactersRecordNoImpacts)
{
    setFloor(0);
    IPhysicsBody* character =
        Simulation->createBody(EPBK_CHARACTER, core::vector3df(0, 3, 0), core::vector3df(0, 0, 0),
                               core::vector3df(2, 2, 2), 1, true);
    for (int i = 0; i < 20; ++i)
        step(16);
    // The height proves that the character did land, so the zero stamp below cannot come from a
    // missing contact.
    EXPECT_NEAR(character->getPosition().Y, 1.f, 0.1f);
    EXPECT_EQ(character->getContactStamp(), 0u);
}

TEST_F(BulletPhysicsSimulationTest, BoxComesToRestOnTheStaticWorld)
{
    setFloor(-4);
    ASSERT_NE(Simulation->getStaticBody(), nullptr);
    IPhysicsBody* box =
        Simulation->createBody(EPBK_BOX, core::vector3df(0, 10, 0), core::vector3df(0, 0, 0),
                               core::vector3df(2, 2, 2), 1, true);
    // Read and cleared each frame, as the rigid-body behaviour does: the landing shows its
    // impulse although resting substeps follow it within the same frame.
    f32 landing = 0;
    for (int i = 0; i < 100; ++i)
    {
        step(16);
        // Stamp 0 means no contact since the last clearing. Resetting it each frame keeps an old
        // impulse from being counted again.
        if (box->getContactStamp() != 0)
            landing = core::max_(landing, box->getImpulse());
        box->setContactStamp(0);
    }
    EXPECT_NEAR(box->getPosition().Y, -3.f, 0.05f);
    EXPECT_GT(landing, 1.f);
}

TEST_F(BulletPhysicsSimulationTest, WithoutStaticGeometryBodiesFallForever)
{
    scene::ITriangleSelector* empty = Device->getSceneManager()->createMetaTriangleSelector();
    // A selector without triangles leaves the simulation with no static body at all.
    Simulation->setWorld(empty);
    empty->drop();
    EXPECT_EQ(Simulation->getStaticBody(), nullptr);
    IPhysicsBody* box =
        Simulation->createBody(EPBK_BOX, core::vector3df(0, 0, 0), core::vector3df(0, 0, 0),
                               core::vector3df(2, 2, 2), 1, true);
    for (int i = 0; i < 100; ++i)
        step(16);
    EXPECT_LT(box->getPosition().Y, -100.f);
    core::vector3df hit;
    // The ray passes at x = 50, well clear of the falling box, so only static geometry could have
    // stopped it.
    EXPECT_FALSE(Simulation->rayTest(core::vector3df(50, 10, 0), core::vector3df(50, -10, 0), hit));
}

TEST_F(BulletPhysicsSimulationTest, BodiesWithoutGravityFloat)
{
    IPhysicsBody* body =
        Simulation->createBody(EPBK_BOX, core::vector3df(0, 0, 0), core::vector3df(0, 0, 0),
                               core::vector3df(2, 2, 2), 1, false);
    for (int i = 0; i < 10; ++i)
        step(16);
    EXPECT_EQ(body->getPosition(), core::vector3df(0, 0, 0));
}

TEST_F(BulletPhysicsSimulationTest, BodiesKeepTheirRotationAndOutliveTheirSimulation)
{
    IPhysicsBody* body =
        Simulation->createBody(EPBK_BOX, core::vector3df(1, 2, 3), core::vector3df(30, 50, 70),
                               core::vector3df(2, 2, 2), 1, false);
    EXPECT_TRUE(body->getRotation().equals(core::vector3df(30, 50, 70), 1e-3f));
    // The same placement is checked again as a matrix, which also covers the translation and does
    // not depend on how angles are read back.
    core::matrix4 expected;
    expected.setRotationDegrees(core::vector3df(30, 50, 70));
    expected.setTranslation(core::vector3df(1, 2, 3));
    EXPECT_TRUE(body->getTransformation().equals(expected, 1e-5f));

    // This reference keeps the body alive when the simulation lets go of its own. The new
    // simulation gives TearDown one to drop.
    body->grab();
    Simulation->drop();
    Simulation = new CBulletPhysicsSimulation(Device, Gravity);
    EXPECT_EQ(body->getPosition(), core::vector3df(1, 2, 3));
    body->drop();
}

TEST_F(BulletPhysicsSimulationTest, RemovedBodiesLeaveTheList)
{
    IPhysicsBody* first = Simulation->createBody(EPBK_BOX, {}, {}, {2, 2, 2}, 1, true);
    IPhysicsBody* second = Simulation->createBody(EPBK_BOX, {}, {}, {2, 2, 2}, 1, true);
    // Without this reference the second removeBody() could be handed a pointer to a deleted body.
    first->grab();
    Simulation->removeBody(first);
    Simulation->removeBody(first); // not held any more: ignored
    EXPECT_EQ(Simulation->getBodyCount(), 1u);
    // The list closes the gap, so second moves from index 1 to 0, and an index past the end gives
    // null.
    EXPECT_EQ(Simulation->getBody(0), second);
    EXPECT_EQ(Simulation->getBody(1), nullptr);
    first->drop();
}
