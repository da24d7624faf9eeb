// Keyboard control: walking, running and turning by the frame's time, acceleration, the
// named animations it plays and the jumps it asks of the collision response.

#include "../meshnodes/MeshNodeFixtures.h"

#include "behaviours/CTarnoAnimator3rdPersonCamera.h"
#include "behaviours/CTarnoAnimatorCollisionResponse.h"
#include "behaviours/CTarnoAnimatorKeyboardControlled.h"
#include "engine/CTarnoAnimationRanges.h"
#include "engine/CTarnoMetaTriangleSelector.h"
#include "engine/CTarnoSceneManager.h"
#include "engine/TarnoSceneManagers.h"
#include "nodes/CTarnoAnimatedMeshSceneNode.h"
#include "nodes/CTarnoCameraSceneNode.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace irr::scene;

namespace
{

// 100 frames make one second.
const u32 FrameMs = 10;

//! A character (an animated mesh with stand, walk, run and jump ranges) at the origin
//! facing +z, steered by the keys.
class KeyboardControlled : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL);
        ASSERT_NE(Device, nullptr);
        Smgr = createTarnoSceneManager(Device);
        CTarnoSceneManager::from(Smgr)->setGravity(10.f);
        Mesh = makeSkinnedMesh(Smgr, 1);
        // Each range has a name, first and last frame, and frames per second. The node reports
        // speed per ms, so walk's 25 appears as 0.025 in the tests.
        CTarnoAnimationRanges::set(Mesh, {{"stand", 0.f, 10.f, 10.f},
                                          {"walk", 20.f, 40.f, 25.f},
                                          {"run", 50.f, 60.f, 40.f},
                                          {"jump", 70.f, 80.f, 20.f}});
        Hero = new CTarnoAnimatedMeshSceneNode(Mesh, Smgr->getRootSceneNode(), Smgr, 1, Device);
        // The scene's root holds the character, so Hero stays valid until the scene is dropped.
        Hero->drop();
        Keys = new CTarnoAnimatorKeyboardControlled(Smgr, nullptr);
        Keys->StandAnimation = "stand";
        Keys->WalkAnimation = "walk";
        Keys->RunAnimation = "run";
        Keys->JumpAnimation = "jump";
        Hero->addAnimator(Keys);
        Keys->drop();
        // The behaviour has been animated once before a test presses its first key.
        run(1);
    }
    void TearDown() override
    {
        // The scene goes first, since the character in it uses the mesh. The ranges are registered
        // for the mesh and are removed while it still exists.
        Smgr->drop();
        CTarnoAnimationRanges::remove(Mesh);
        Mesh->drop();
        Device->drop();
    }

    // Hands the event straight to the behaviour, past the scene. It takes effect with the next
    // animated frame.
    void key(EKEY_CODE code, bool down, bool shift = false)
    {
        SEvent event{};
        event.EventType = EET_KEY_INPUT_EVENT;
        event.KeyInput.Key = code;
        event.KeyInput.PressedDown = down;
        event.KeyInput.Shift = shift;
        EXPECT_FALSE(Keys->OnEvent(event)) << "key events are never consumed";
    }

    void run(u32 frames)
    {
        for (u32 i = 0; i < frames; ++i)
        {
            Time += FrameMs;
            // Calls this one behaviour directly, so other behaviours on the character do not run.
            // Tests that need them call Hero->OnAnimate instead.
            Keys->animateNode(Hero, Time);
        }
    }

    //! Holds the key for ms, then lets it go.
    void hold(EKEY_CODE code, u32 ms, bool shift = false)
    {
        key(code, true, shift);
        // Whole frames only, so ms should be a multiple of 10. No frame follows the release; a
        // caller that wants to see its effect runs one.
        run(ms / FrameMs);
        key(code, false, shift);
    }

    bool plays(s32 begin, s32 end) const
    {
        return Hero->getStartFrame() == begin && Hero->getEndFrame() == end;
    }

    IrrlichtDevice* Device = nullptr;
    ISceneManager* Smgr = nullptr;
    ISkinnedMesh* Mesh = nullptr;
    CTarnoAnimatedMeshSceneNode* Hero = nullptr;
    CTarnoAnimatorKeyboardControlled* Keys = nullptr;
    // Grows across calls and cases, so the behaviour sees time move forward throughout a test.
    u32 Time = 1000;
};

TEST_F(KeyboardControlled, KeysWalkRunAndTurnBySpeedTimesTime)
{
    struct SCase
    {
        EKEY_CODE Key;
        bool Shift;
        core::vector3df Position;
        f32 Heading;
    };
    // One second each: 0.1 units per ms walking, 0.2 running, 300 degrees per second.
    const SCase cases[] = {
        {KEY_KEY_W, false, {0, 0, 100}, 0},  {KEY_UP, true, {0, 0, 200}, 0},
        {KEY_KEY_S, false, {0, 0, -100}, 0}, {KEY_KEY_D, false, {0, 0, 0}, 300},
        {KEY_LEFT, false, {0, 0, 0}, -300},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Key);
        Hero->setPosition(core::vector3df());
        Hero->setRotation(core::vector3df());
        hold(c.Key, 1000, c.Shift);
        // Three more frames after the release: if the key still counted as held, the walker would
        // be 3 units too far.
        run(3);
        EXPECT_TRUE(Hero->getPosition().equals(c.Position, 0.01f))
            << Hero->getPosition().X << " " << Hero->getPosition().Z;
        EXPECT_NEAR(Hero->getRotation().Y, c.Heading, 0.01f);
    }
    // Facing right after a quarter turn, forward is +x.
    Hero->setPosition(core::vector3df());
    Hero->setRotation(core::vector3df(0, 90, 0));
    // 500 ms at 0.1 units per ms give 50 units.
    hold(KEY_KEY_W, 500);
    EXPECT_TRUE(Hero->getPosition().equals(core::vector3df(50, 0, 0), 0.01f));
}

TEST_F(KeyboardControlled, WithAccelerationFullSpeedComesAfterOneOverTheRateSeconds)
{
    Keys->UseAcceleration = true;
    // The share of full speed grows by 0.5 per second. After 1 s it is half, an average of 0.05
    // units per ms and so 25 units; the second after that averages 0.075 and covers 75, hence the
    // ratio of 1 to 3.
    Keys->AccelerationSpeed = 0.5f;
    Keys->DecelerationSpeed = 0.5f;
    key(KEY_KEY_W, true);
    run(100);
    const f32 halfway = Hero->getPosition().Z;
    run(100);
    const f32 atTwoSeconds = Hero->getPosition().Z;
    run(1);
    // Full speed (0.1 per ms) after 2 s; half of it after 1 s, so the first second covers
    // about a third of the distance of the second.
    EXPECT_NEAR(Hero->getPosition().Z - atTwoSeconds, 0.1f * FrameMs, 0.001f);
    EXPECT_NEAR(halfway / (atTwoSeconds - halfway), 1.f / 3.f, 0.02f);
    // Let go: it coasts on, slowing, then stands.
    key(KEY_KEY_W, false);
    run(1);
    // The frame before the release already added 1 unit, so anything beyond that was covered after
    // letting go.
    EXPECT_GT(Hero->getPosition().Z, atTwoSeconds + 0.1f * FrameMs);
    // Slowing from full speed at 0.5 per second takes 2 s; 300 frames are 3 s.
    run(300);
    const f32 stopped = Hero->getPosition().Z;
    run(10);
    EXPECT_FLOAT_EQ(Hero->getPosition().Z, stopped);
    EXPECT_TRUE(plays(0, 10)) << "standing once it stopped";
}

TEST_F(KeyboardControlled, TheNamedRangesFollowTheKeys)
{
    key(KEY_KEY_W, true);
    run(2);
    EXPECT_TRUE(plays(20, 40));
    EXPECT_TRUE(Hero->getLoopMode());
    EXPECT_FLOAT_EQ(Hero->getAnimationSpeed(), 0.025f);
    // A second press without a release, as key repeat sends it, now with shift held: the change
    // from walking to running must not need a new start.
    key(KEY_KEY_W, true, true);
    run(1);
    EXPECT_TRUE(plays(50, 60)) << "shift runs";
    key(KEY_KEY_W, false);
    key(KEY_KEY_S, true);
    run(1);
    EXPECT_TRUE(plays(20, 40));
    // Backwards uses the same walk range with the sign of the speed turned round.
    EXPECT_FLOAT_EQ(Hero->getAnimationSpeed(), -0.025f) << "walking backwards";
    key(KEY_KEY_S, false);
    run(1);
    EXPECT_TRUE(plays(0, 10));

    // A name the mesh does not have stops the node at frame 0.
    Keys->WalkAnimation = "stroll";
    key(KEY_KEY_W, true);
    run(1);
    EXPECT_TRUE(plays(0, 0));
    EXPECT_FALSE(Hero->getLoopMode());
}

TEST_F(KeyboardControlled, SpaceJumpsThroughTheCollisionResponse)
{
    // A floor whose top is y = 0 under a character resting on it.
    auto* world = new CTarnoMetaTriangleSelector();
    // A cube of 100 units centred at y -50 and stretched ten times along x and z: its top is y 0
    // and it reaches 500 units to each side.
    IMeshSceneNode* floor = Smgr->addCubeSceneNode(100.f, nullptr, -1, core::vector3df(0, -50, 0),
                                                   core::vector3df(), core::vector3df(10, 1, 10));
    floor->updateAbsolutePosition();
    ITriangleSelector* selector = Smgr->createTriangleSelector(floor->getMesh(), floor);
    world->addTriangleSelector(selector);
    selector->drop();
    auto* response = new CTarnoAnimatorCollisionResponse(Smgr, nullptr);
    response->setWorld(world);
    world->drop();
    // Added after the keyboard behaviour, so within a frame the keys act first and the collision
    // response handles the result.
    Hero->addAnimator(response);
    response->drop();
    Hero->setPosition(core::vector3df(0, 15, 0));
    Keys->JumpSpeed = 2.f;
    // OnAnimate runs both behaviours. The 300 ms let the character come to rest before the height
    // is taken as the reference.
    for (u32 i = 0; i < 30; ++i)
    {
        Time += FrameMs;
        Hero->OnAnimate(Time);
    }
    const f32 resting = Hero->getPosition().Y;
    key(KEY_SPACE, true);
    Time += FrameMs;
    Hero->OnAnimate(Time);
    EXPECT_TRUE(plays(70, 80));
    EXPECT_FALSE(Hero->getLoopMode()) << "the jump plays once";
    // The peak is tracked over the frames, because the character may be on its way down again when
    // the loop ends.
    f32 highest = resting;
    for (u32 i = 0; i < 30; ++i)
    {
        Time += FrameMs;
        Hero->OnAnimate(Time);
        highest = core::max_(highest, Hero->getPosition().Y);
    }
    key(KEY_SPACE, false);
    EXPECT_GT(highest, resting + 1.f);
}

TEST_F(KeyboardControlled, DisabledWithoutItsFollowingCameraItStaysPut)
{
    Keys->DisableWithoutActiveCamera = true;
    ICameraSceneNode* camera = new CTarnoCameraSceneNode(
        Smgr->getRootSceneNode(), Smgr, -1, core::vector3df(0, 0, -50), core::vector3df());
    camera->drop();
    Smgr->setActiveCamera(camera);
    hold(KEY_KEY_W, 100);
    EXPECT_EQ(Hero->getPosition(), core::vector3df()) << "another camera is active";

    auto* follow = new CTarnoAnimator3rdPersonCamera(Smgr, nullptr);
    // Id 1 is the character's id from SetUp.
    follow->ObjectToFollow = 1;
    camera->addAnimator(follow);
    follow->drop();
    // The follower looks up its target while being animated, so it needs this call before the
    // keyboard behaviour can recognise the camera as its own.
    follow->animateNode(camera, Time);
    ASSERT_EQ(follow->getFollowedNode(), Hero);
    run(1);
    hold(KEY_KEY_W, 100);
    // 100 ms at 0.1 units per ms. Exactly 10 also shows that the keys held while disabled are not
    // made up for later.
    EXPECT_NEAR(Hero->getPosition().Z, 10.f, 0.01f) << "the active camera follows it";
}

} // namespace
