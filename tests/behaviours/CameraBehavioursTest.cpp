// The model-viewer and third-person cameras under replayed pointer moves and followed
// nodes; their records, attributes and clones.

#include "behaviours/CTarnoAnimator3rdPersonCamera.h"
#include "behaviours/CTarnoAnimatorCameraModelViewer.h"
#include "behaviours/CTarnoAnimatorKeyboardControlled.h"
#include "behaviours/CTarnoBehaviourFactory.h"
#include "engine/CTarnoMetaTriangleSelector.h"
#include "engine/TarnoSceneManagers.h"
#include "nodes/CTarnoCameraSceneNode.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace irr;
using namespace irr::scene;

namespace
{

//! An active camera at (0, 0, -100) looking at the origin, on a 640 x 480 window.
class CameraBehaviours : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL, core::dimension2du(640, 480));
        ASSERT_NE(Device, nullptr);
        Smgr = createTarnoSceneManager(Device);
        Cursor = Device->getCursorControl();
        Camera = new CTarnoCameraSceneNode(Smgr->getRootSceneNode(), Smgr, -1,
                                           core::vector3df(0, 0, -100), core::vector3df(0, 0, 0));
        Camera->drop();
        Camera->updateAbsolutePosition();
        Smgr->setActiveCamera(Camera);
    }
    void TearDown() override
    {
        Smgr->drop();
        Device->drop();
    }

    template <class T> T* attach(ETarnoBehaviourType type)
    {
        auto* behaviour = static_cast<T*>(CTarnoBehaviourFactory::create(type, Smgr, Cursor));
        Camera->addAnimator(behaviour);
        behaviour->drop();
        return behaviour;
    }

    //! Moves the pointer to the relative position and tells the camera.
    bool mouse(EMOUSE_INPUT_EVENT kind, f32 x, f32 y, f32 wheel = 0.f)
    {
        Cursor->setPosition(x, y);
        SEvent event{};
        event.EventType = EET_MOUSE_INPUT_EVENT;
        event.MouseInput.Event = kind;
        event.MouseInput.X = s32(x * 640);
        event.MouseInput.Y = s32(y * 480);
        event.MouseInput.Wheel = wheel;
        return Camera->OnEvent(event);
    }

    //! Runs frames of frameMs each, animating the whole scene as a frame would.
    void run(u32 frames, u32 frameMs = 10)
    {
        for (u32 i = 0; i < frames; ++i)
        {
            Time += frameMs;
            Smgr->getRootSceneNode()->OnAnimate(Time);
        }
    }

    f32 distanceToTarget() const
    {
        return Camera->getPosition().getDistanceFrom(Camera->getTarget());
    }

    IrrlichtDevice* Device = nullptr;
    ISceneManager* Smgr = nullptr;
    gui::ICursorControl* Cursor = nullptr;
    ICameraSceneNode* Camera = nullptr;
    u32 Time = 1000;
};

TEST_F(CameraBehaviours, TheModelViewerOrbitsAtItsRadiusByTheCursorTravel)
{
    auto* viewer = attach<CTarnoAnimatorCameraModelViewer>(ETBT_CAMERA_MODEL_VIEWER);
    viewer->LookOnlyWhenMouseDown = false;
    viewer->SlideAfterMovementEnd = false;
    run(1);
    EXPECT_EQ(Cursor->getRelativePosition(), core::position2df(0.5f, 0.5f));
    // A tenth of the window to the right: 0.1 x 300 = 30 units per ms sideways, for 10 ms,
    // then back onto the sphere of radius 100.
    mouse(EMIE_MOUSE_MOVED, 0.6f, 0.5f);
    run(1);
    const f32 expected = std::atan2(300.f, 100.f) * core::RADTODEG;
    const core::vector3df pos = Camera->getPosition();
    EXPECT_NEAR(std::atan2(pos.X, -pos.Z) * core::RADTODEG, expected, 0.01f);
    EXPECT_NEAR(distanceToTarget(), 100.f, 0.001f);
    // The cursor went back to the centre: the next frame stays.
    run(1);
    EXPECT_TRUE(Camera->getPosition().equals(pos, 0.001f));

    // Whatever the input, the radius holds, and swinging up never carries the camera over
    // the pole to the far side.
    for (f32 y : {0.f, 0.f, 0.f, 1.f, 0.3f, 0.f, 0.f})
    {
        mouse(EMIE_MOUSE_MOVED, 0.5f, y);
        run(1);
        EXPECT_NEAR(distanceToTarget(), 100.f, 0.001f);
        EXPECT_LT(Camera->getPosition().Z, 0.f);
    }
}

TEST_F(CameraBehaviours, TheModelViewerSlidesOnAndStopsAfterTheDrag)
{
    attach<CTarnoAnimatorCameraModelViewer>(ETBT_CAMERA_MODEL_VIEWER);
    run(1);
    // Looking only while the button is held: a press and a drag to the right.
    mouse(EMIE_MOUSE_MOVED, 0.5f, 0.5f);
    mouse(EMIE_LMOUSE_PRESSED_DOWN, 0.5f, 0.5f);
    mouse(EMIE_MOUSE_MOVED, 0.55f, 0.5f);
    run(1);
    const core::vector3df afterDrag = Camera->getPosition();
    EXPECT_LT(afterDrag.X, 0.f) << "dragging swings the camera";
    mouse(EMIE_LMOUSE_LEFT_UP, 0.55f, 0.5f);
    run(1);
    EXPECT_LT(Camera->getPosition().X, afterDrag.X) << "the swing slides on";
    run(200);
    const core::vector3df rested = Camera->getPosition();
    run(10);
    EXPECT_TRUE(Camera->getPosition().equals(rested, 0.0001f)) << "and dies away";
    EXPECT_NEAR(distanceToTarget(), 100.f, 0.001f);
}

TEST_F(CameraBehaviours, TheModelViewerWithoutVerticalMovementKeepsItsHeight)
{
    Camera->setPosition(core::vector3df(0, 60, -80));
    auto* viewer = attach<CTarnoAnimatorCameraModelViewer>(ETBT_CAMERA_MODEL_VIEWER);
    viewer->LookOnlyWhenMouseDown = false;
    viewer->SlideAfterMovementEnd = false;
    viewer->NoVerticalMovement = true;
    run(1);
    mouse(EMIE_MOUSE_MOVED, 0.5f, 0.1f);
    run(1);
    EXPECT_NEAR(Camera->getPosition().Y, 60.f, 0.001f);
    viewer->NoVerticalMovement = false;
    mouse(EMIE_MOUSE_MOVED, 0.5f, 0.1f);
    run(1);
    EXPECT_GT(Camera->getPosition().Y, 60.f) << "with vertical movement the same travel lifts it";
}

TEST_F(CameraBehaviours, TheModelViewerZoomsByTheWheelWithinItsBounds)
{
    auto* viewer = attach<CTarnoAnimatorCameraModelViewer>(ETBT_CAMERA_MODEL_VIEWER);
    Camera->setFOV(90.f * core::DEGTORAD);
    EXPECT_FALSE(mouse(EMIE_MOUSE_WHEEL, 0.5f, 0.5f, -5.f)) << "zooming is off";
    viewer->AllowZooming = true;
    EXPECT_TRUE(mouse(EMIE_MOUSE_WHEEL, 0.5f, 0.5f, -10.f));
    run(60);
    // 90 - 10 x 1.6, reached in steps of at least the zoom speed.
    EXPECT_NEAR(Camera->getFOV() * core::RADTODEG, 74.f, 1.6f);
    mouse(EMIE_MOUSE_WHEEL, 0.5f, 0.5f, -100.f);
    run(60);
    EXPECT_NEAR(Camera->getFOV() * core::RADTODEG, 20.f, 1.6f);
}

TEST_F(CameraBehaviours, AnInactiveModelViewerIgnoresTheCursorButKeepsItsOrbit)
{
    auto* viewer = attach<CTarnoAnimatorCameraModelViewer>(ETBT_CAMERA_MODEL_VIEWER);
    viewer->LookOnlyWhenMouseDown = false;
    Smgr->setActiveCamera(Smgr->addCameraSceneNode());
    run(1);
    Cursor->setPosition(0.9f, 0.5f);
    Camera->setTarget(core::vector3df(0, 0, 50));
    run(1);
    EXPECT_TRUE(Camera->getPosition().equals(core::vector3df(0, 0, -50), 0.001f))
        << Camera->getPosition().X << " " << Camera->getPosition().Z;
}

//! A followed node at the origin facing +z; the camera 10 up and 50 behind.
class ThirdPersonCamera : public CameraBehaviours
{
protected:
    void SetUp() override
    {
        CameraBehaviours::SetUp();
        Hero = Smgr->addEmptySceneNode(nullptr, 7);
        Hero->updateAbsolutePosition();
        Camera->setPosition(core::vector3df(0, 10, -50));
        Camera->updateAbsolutePosition();
        Follow = attach<CTarnoAnimator3rdPersonCamera>(ETBT_3RD_PERSON_CAMERA);
        Follow->ObjectToFollow = 7;
        Follow->FollowSmoothingSpeed = 0.f;
    }

    void moveHero(const core::vector3df& position, f32 heading = 0.f)
    {
        Hero->setPosition(position);
        Hero->setRotation(core::vector3df(0, heading, 0));
        Hero->updateAbsolutePosition();
    }

    //! The camera relative to the hero.
    core::vector3df offset() const { return Camera->getPosition() - Hero->getAbsolutePosition(); }

    ISceneNode* Hero = nullptr;
    CTarnoAnimator3rdPersonCamera* Follow = nullptr;
};

TEST_F(ThirdPersonCamera, EachModeFollowsAsItSays)
{
    struct SCase
    {
        s32 Mode;
        core::vector3df Expected; // camera after the hero went to (0, 0, 30) and turned right
    };
    const SCase cases[] = {
        {CTarnoAnimator3rdPersonCamera::EFM_FIXED, {0, 10, -50}},
        {CTarnoAnimator3rdPersonCamera::EFM_FROM_BEHIND, {-50, 10, 30}},
        {CTarnoAnimator3rdPersonCamera::EFM_FROM_BEHIND_FIXED_ROTATION, {0, 10, -20}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Mode);
        moveHero(core::vector3df());
        Camera->setPosition(core::vector3df(0, 10, -50));
        Camera->updateAbsolutePosition();
        auto* follow = new CTarnoAnimator3rdPersonCamera(Smgr, Cursor);
        follow->ObjectToFollow = 7;
        follow->FollowSmoothingSpeed = 0.f;
        follow->FollowMode = c.Mode;
        Camera->removeAnimators();
        Camera->addAnimator(follow);
        follow->drop();
        run(1);
        moveHero(core::vector3df(0, 0, 30), 90.f);
        run(1);
        EXPECT_TRUE(Camera->getPosition().equals(c.Expected, 0.01f))
            << Camera->getPosition().X << " " << Camera->getPosition().Y << " "
            << Camera->getPosition().Z;
        // Half the height of the hero's box (an empty node's, 2 high) above its position.
        EXPECT_TRUE(Camera->getTarget().equals(core::vector3df(0, 1, 30), 0.01f))
            << "every mode looks at the hero";
    }
}

TEST_F(ThirdPersonCamera, FollowingFromBehindGlidesNearAndJumpsFar)
{
    Follow->FollowSmoothingSpeed = 15.f;
    run(1);
    moveHero(core::vector3df(0, 0, 16));
    run(1, 100);
    // 16 units to go: sqrt(16) x 0.1 s x 15 = 6 units this frame.
    EXPECT_NEAR(Camera->getPosition().Z, -50.f + 6.f, 0.01f);
    // Farther than 2.2 times the follow distance: there at once.
    moveHero(core::vector3df(0, 0, 500));
    run(1, 100);
    EXPECT_TRUE(offset().equals(core::vector3df(0, 10, -50), 0.01f));
}

TEST_F(ThirdPersonCamera, ItStopsShortOfAWallUnlessToldToPassThrough)
{
    // A wall across the way back, its near face at z = -29; the camera is behind it already.
    CTarnoMetaTriangleSelector* world = new CTarnoMetaTriangleSelector();
    IMeshSceneNode* wall = Smgr->addCubeSceneNode(2.f, nullptr, -1, core::vector3df(0, 0, -30),
                                                  core::vector3df(), core::vector3df(100, 100, 1));
    wall->updateAbsolutePosition();
    ITriangleSelector* selector = Smgr->createTriangleSelector(wall->getMesh(), wall);
    world->addTriangleSelector(selector);
    selector->drop();
    Follow->setWorldTriangleSelector(world);
    world->drop();
    // Level with the target, half the hero's box above its position.
    Camera->setPosition(core::vector3df(0, 1, -50));
    Camera->updateAbsolutePosition();
    run(1);
    moveHero(core::vector3df(0, 0, 1));
    run(1);
    // From the target back toward z = -49, hit at 30, stopping a tenth of 50 short.
    EXPECT_NEAR(Camera->getPosition().Z, 1.f - 25.f, 0.01f);
    Follow->setCollideWithWorld(false);
    moveHero(core::vector3df(0, 0, 2));
    run(1);
    EXPECT_NEAR(Camera->getPosition().Z, -48.f, 0.01f);
}

TEST_F(ThirdPersonCamera, NothingMovesWhileInactiveOrEdited)
{
    Smgr->getParameters()->setAttribute(IRR_SCENE_MANAGER_IS_EDITOR, true);
    run(1);
    moveHero(core::vector3df(0, 0, 30));
    run(1);
    EXPECT_TRUE(Camera->getPosition().equals(core::vector3df(0, 10, -50)));
    Smgr->getParameters()->setAttribute(IRR_SCENE_MANAGER_IS_EDITOR, false);
    Smgr->setActiveCamera(Smgr->addCameraSceneNode());
    run(1);
    EXPECT_TRUE(Camera->getPosition().equals(core::vector3df(0, 10, -50)));
    EXPECT_TRUE(Camera->getTarget().equals(core::vector3df(0, 1, 30), 0.01f))
        << "the target follows all the same";
}

TEST_F(ThirdPersonCamera, TheFollowedNodeIsNotKeptAliveAndIsLetGoWhenItLeaves)
{
    // Following the node that holds the camera must not keep that node alive through its
    // own behaviour.
    Camera->grab();
    Camera->remove();
    Hero->addChild(Camera);
    Camera->drop();
    const s32 held = Hero->getReferenceCount();
    run(1);
    ASSERT_EQ(Follow->getFollowedNode(), Hero);
    EXPECT_EQ(Hero->getReferenceCount(), held);

    // A followed node gone from the scene is neither used nor followed any more.
    ISceneNode* other = Smgr->addEmptySceneNode(nullptr, 8);
    Camera->removeAnimators();
    auto* follow = new CTarnoAnimator3rdPersonCamera(Smgr, Cursor);
    follow->ObjectToFollow = 8;
    Camera->addAnimator(follow);
    run(1);
    ASSERT_EQ(follow->getFollowedNode(), other);
    other->remove();
    run(1);
    EXPECT_EQ(follow->getFollowedNode(), nullptr);
    follow->drop();
}

std::vector<u8> bodyOf(ISceneNodeAnimator* behaviour)
{
    CTarnoSerializer writer;
    dynamic_cast<ITarnoSerializationSupport*>(behaviour)->writeBody(writer);
    return writer.data();
}

TEST_F(ThirdPersonCamera, ReadingTheRecordFollowsTheStoredNodeAtOnce)
{
    auto* stored = new CTarnoAnimator3rdPersonCamera(Smgr, Cursor);
    stored->ObjectToFollow = 7;
    stored->FollowMode = CTarnoAnimator3rdPersonCamera::EFM_FROM_BEHIND_FIXED_ROTATION;
    stored->TargetHeight = 2.5f;
    stored->CollideWithWorld = false;
    std::vector<u8> bytes = bodyOf(stored);
    stored->drop();
    // id, rotation, mode, smoothing, height, flags
    ASSERT_EQ(bytes.size(), 4u + 12 + 4 + 4 + 4 + 4);

    auto* read = new CTarnoAnimator3rdPersonCamera(Smgr, Cursor);
    io::IReadFile* file = Device->getFileSystem()->createMemoryReadFile(
        bytes.data(), s32(bytes.size()), "body", false);
    {
        CTarnoDeserializer reader(file, Device, nullptr);
        read->readBody(reader);
        EXPECT_TRUE(reader.isAtEnd());
    }
    file->drop();
    EXPECT_EQ(read->getFollowedNode(), Hero);
    EXPECT_FALSE(read->CollideWithWorld);
    EXPECT_EQ(bodyOf(read), bytes);

    // Set to another node as an attribute, it follows that one from the next frame on.
    ISceneNode* other = Smgr->addEmptySceneNode(nullptr, 8);
    io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes();
    attributes->addInt("Object to Follow", 8);
    read->deserializeAttributes(attributes);
    attributes->drop();
    read->animateNode(Camera, Time);
    EXPECT_EQ(read->getFollowedNode(), other);
    read->drop();
}

TEST_F(CameraBehaviours, RecordsAttributesAndClonesAgree)
{
    auto* viewer = new CTarnoAnimatorCameraModelViewer(Smgr, Cursor);
    viewer->Radius = 40.f;
    viewer->NoVerticalMovement = true;
    viewer->SlideAfterMovementEnd = false;
    viewer->AllowZooming = true;
    viewer->MaxZoom = 80.f;
    auto* plainViewer = new CTarnoAnimatorCameraModelViewer(Smgr, Cursor);
    auto* follow = new CTarnoAnimator3rdPersonCamera(Smgr, Cursor);
    follow->ObjectToFollow = 3;
    follow->AdditionalRotationForLooking = {0, 15, 0};
    follow->FollowMode = CTarnoAnimator3rdPersonCamera::EFM_FIXED;
    follow->CollideWithWorld = false;
    auto* keyboard = new CTarnoAnimatorKeyboardControlled(Smgr, Cursor);
    keyboard->RunSpeed = 0.5f;
    keyboard->WalkAnimation = "walk";
    keyboard->UseAcceleration = true;
    keyboard->DecelerationSpeed = 0.25f;
    keyboard->PauseAfterJump = true;
    auto* plainKeyboard = new CTarnoAnimatorKeyboardControlled(Smgr, Cursor);

    for (ISceneNodeAnimator* behaviour : std::initializer_list<ISceneNodeAnimator*>{
             viewer, plainViewer, follow, keyboard, plainKeyboard})
    {
        const s32 type = behaviour->getType();
        SCOPED_TRACE(type);
        std::vector<u8> bytes = bodyOf(behaviour);

        ISceneNodeAnimator* read = CTarnoBehaviourFactory::create(type, Smgr, Cursor);
        ASSERT_NE(read, nullptr);
        io::IReadFile* file = Device->getFileSystem()->createMemoryReadFile(
            bytes.data(), s32(bytes.size()), "body", false);
        {
            CTarnoDeserializer reader(file, Device, nullptr);
            dynamic_cast<ITarnoSerializationSupport*>(read)->readBody(reader);
            EXPECT_TRUE(reader.isAtEnd());
        }
        file->drop();
        EXPECT_EQ(bodyOf(read), bytes);

        ISceneNodeAnimator* viaAttributes = CTarnoBehaviourFactory::create(type, Smgr, Cursor);
        io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes();
        behaviour->serializeAttributes(attributes);
        viaAttributes->deserializeAttributes(attributes);
        EXPECT_EQ(bodyOf(viaAttributes), bytes);
        attributes->drop();

        ISceneNodeAnimator* clone = behaviour->createClone(Camera, Smgr);
        EXPECT_EQ(bodyOf(clone), bytes);
        for (ISceneNodeAnimator* made : {read, viaAttributes, clone, behaviour})
            made->drop();
    }

    // The model viewer's optional values follow the flags: sliding on (the default)
    // stores its speed, zooming off stores nothing more.
    auto* defaults = new CTarnoAnimatorCameraModelViewer(Smgr, Cursor);
    EXPECT_EQ(bodyOf(defaults).size(), 4u + 4 + 1 + 4 + 4);
    io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes();
    defaults->serializeAttributes(attributes);
    EXPECT_TRUE(attributes->existsAttribute("SlidingSpeed"));
    EXPECT_FALSE(attributes->existsAttribute("MinZoom"));
    EXPECT_TRUE(attributes->getAttributeAsBool("VerticalMovementAllowed"));
    EXPECT_TRUE(attributes->getAttributeAsBool("LookOnlyWhenMouseDown"));
    attributes->drop();
    defaults->drop();
}

} // namespace
