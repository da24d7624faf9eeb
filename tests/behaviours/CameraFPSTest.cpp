/*
 * Drives the first-person camera animator on a null device and checks how it turns keys and
 * pointer travel into position and view direction. Input enters through the camera's OnEvent, fed
 * by the helpers key and mouse, while run advances a hand-kept clock and calls animateNode, so
 * results depend on exact frame times. The outcome is read back from the camera's position and
 * target. A first frame runs before movement is measured, and the camera has to be the active one
 * to walk. The last test checks the settings as attributes and as a binary record.
 */
#include "behaviours/CTarnoAnimatorCameraFPS.h"
#include "behaviours/CTarnoBehaviourFactory.h"
#include "engine/TarnoSceneManagers.h"
#include "nodes/CTarnoCameraSceneNode.h"
#include "record/CTarnoSerializer.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace irr::scene;

namespace
{

//! A first-person camera at the origin looking along +z, active, on a 640 x 480 window.
class CameraFPS : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL, core::dimension2du(640, 480));
        ASSERT_NE(Device, nullptr);
        Smgr = createTarnoSceneManager(Device);
        Cursor = Device->getCursorControl();
        Camera = new CTarnoCameraSceneNode(Smgr->getRootSceneNode(), Smgr, -1,
                                           core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
        Camera->setInputReceiverEnabled(true);
        // The root node already holds a reference, so the raw pointer stays valid until the scene
        // goes. The animator below is handed to the camera in the same way.
        Camera->drop();
        Smgr->setActiveCamera(Camera);
        Fps = static_cast<CTarnoAnimatorCameraFPS*>(
            CTarnoBehaviourFactory::create(ETBT_CAMERA_FPS, Smgr, Cursor));
        ASSERT_NE(Fps, nullptr);
        Camera->addAnimator(Fps);
        Fps->drop();
    }
    void TearDown() override
    {
        Smgr->drop();
        Device->drop();
    }

    void key(EKEY_CODE code, bool down)
    {
        SEvent event{};
        event.EventType = EET_KEY_INPUT_EVENT;
        event.KeyInput.Key = code;
        event.KeyInput.PressedDown = down;
        Camera->OnEvent(event);
    }

    //! Moves the pointer to the relative position and reports it; the answer of the camera.
    bool mouse(EMOUSE_INPUT_EVENT kind, f32 x, f32 y)
    {
        // The cursor moves first, so that its position and the pixels in the event agree: 0.5, 0.5
        // becomes 320, 240 in the window made by SetUp.
        Cursor->setPosition(x, y);
        SEvent event{};
        event.EventType = EET_MOUSE_INPUT_EVENT;
        event.MouseInput.Event = kind;
        event.MouseInput.X = s32(x * 640);
        event.MouseInput.Y = s32(y * 480);
        return Camera->OnEvent(event);
    }

    //! Runs frames of frameMs each, updating the camera as the scene would.
    void run(u32 frames, u32 frameMs = 100)
    {
        for (u32 i = 0; i < frames; ++i)
        {
            // The clock moves before the call and carries on across calls of run, so the first
            // frame of a test is at 1100.
            Time += frameMs;
            Fps->animateNode(Camera, Time);
            Camera->updateAbsolutePosition();
        }
    }

    // Degrees from +z towards +x, from 0 up to 360, so a slight turn to the left reads just under
    // 360 and not below 0.
    f32 heading() const
    {
        return (Camera->getTarget() - Camera->getPosition()).getHorizontalAngle().Y;
    }

    IrrlichtDevice* Device = nullptr;
    ISceneManager* Smgr = nullptr;
    gui::ICursorControl* Cursor = nullptr;
    ICameraSceneNode* Camera = nullptr;
    CTarnoAnimatorCameraFPS* Fps = nullptr;
    u32 Time = 1000;
};

TEST_F(CameraFPS, KeysWalkSpeedTimesTime)
{
    struct SCase
    {
        EKEY_CODE Key;
        core::vector3df Expected;
    };
    // 1000 ms at 0.1 units per ms.
    for (const SCase& c :
         {SCase{KEY_KEY_W, {0, 0, 100}}, SCase{KEY_UP, {0, 0, 100}}, SCase{KEY_KEY_S, {0, 0, -100}},
          SCase{KEY_KEY_D, {100, 0, 0}}, SCase{KEY_LEFT, {-100, 0, 0}}})
    {
        Camera->setPosition(core::vector3df());
        Camera->setTarget(core::vector3df(0, 0, 100));
        Camera->updateAbsolutePosition();
        // A frame without a key comes first, so the ten frames after the press alone account for
        // the 100 units.
        run(1);
        key(c.Key, true);
        run(10);
        key(c.Key, false);
        // A key still taken as held would add 30 units in these 300 ms.
        run(3);
        EXPECT_TRUE(Camera->getPosition().equals(c.Expected, 0.01f))
            << c.Key << ": " << Camera->getPosition().X << " " << Camera->getPosition().Z;
    }
}

TEST_F(CameraFPS, MouseTravelTurnsByRotateSpeedPerWindow)
{
    run(1);
    EXPECT_EQ(Cursor->getRelativePosition(), core::position2df(0.5f, 0.5f));
    // A travel of 0.1 window widths from the centre, times the rotate speed of 300, gives 30
    // degrees.
    mouse(EMIE_MOUSE_MOVED, 0.6f, 0.5f);
    run(1);
    EXPECT_NEAR(heading(), 30.f, 0.5f);
    // The cursor went back to the centre, so the next frame does not turn again.
    EXPECT_NEAR(Cursor->getRelativePosition().X, 0.5f, 0.01f);
    run(1);
    EXPECT_NEAR(heading(), 30.f, 0.5f);
    // Looking up past the vertical is clamped at the maximal vertical angle.
    mouse(EMIE_MOUSE_MOVED, 0.5f, 0.0f);
    // Half a window at 300 would be 150 degrees, well past the limit of 88. An upward pitch counts
    // down from 360, so the clamped view reads 272.
    run(1);
    const f32 pitch = (Camera->getTarget() - Camera->getPosition()).getHorizontalAngle().X;
    EXPECT_NEAR(pitch, 360.f - 88.f, 0.5f);
}

TEST_F(CameraFPS, AnInactiveCameraKeepsKeyStateButDoesNotMove)
{
    ICameraSceneNode* other = Smgr->addCameraSceneNode();
    Smgr->setActiveCamera(other);
    // The press arrives while the other camera is active and is not sent again, so the later walk
    // rests on the remembered key.
    key(KEY_KEY_W, true);
    run(10);
    EXPECT_EQ(Camera->getPosition(), core::vector3df());
    Smgr->setActiveCamera(Camera);
    // The first frame after the switch back must not move the camera: if it did, eleven frames
    // would give 110 units instead of 100.
    run(1);
    run(10);
    EXPECT_NEAR(Camera->getPosition().Z, 100.f, 0.01f);
}

TEST_F(CameraFPS, LookOnlyWhenMouseDownPassesClicksAndConsumesDrags)
{
    Fps->LookOnlyWhenMouseDown = true;
    run(1);
    // A click without movement reaches other receivers.
    mouse(EMIE_MOUSE_MOVED, 0.3f, 0.3f);
    EXPECT_TRUE(mouse(EMIE_LMOUSE_PRESSED_DOWN, 0.3f, 0.3f));
    // False leaves the release to other receivers, although the press before it was answered with
    // true.
    EXPECT_FALSE(mouse(EMIE_LMOUSE_LEFT_UP, 0.3f, 0.3f));
    EXPECT_NEAR(heading(), 0.f, 0.01f);
    // A drag on both axes turns the camera and its release is consumed.
    mouse(EMIE_LMOUSE_PRESSED_DOWN, 0.3f, 0.3f);
    mouse(EMIE_MOUSE_MOVED, 0.4f, 0.35f);
    // 0.1 across makes 30 degrees of heading; the 0.05 downwards affects only the pitch.
    run(1);
    EXPECT_NEAR(heading(), 30.f, 0.5f);
    mouse(EMIE_LMOUSE_LEFT_UP, 0.4f, 0.35f);
    mouse(EMIE_LMOUSE_PRESSED_DOWN, 0.4f, 0.35f);
    mouse(EMIE_MOUSE_MOVED, 0.45f, 0.4f);
    // No frame ran during this second drag, so the movement has to be recognised from the input
    // alone.
    EXPECT_TRUE(mouse(EMIE_LMOUSE_LEFT_UP, 0.45f, 0.4f));
}

TEST_F(CameraFPS, SettingsAsAttributesAndRecord)
{
    io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes();
    Fps->serializeAttributes(attributes);
    EXPECT_FLOAT_EQ(attributes->getAttributeAsFloat("MoveSpeed"), 0.1f);
    EXPECT_FLOAT_EQ(attributes->getAttributeAsFloat("RotateSpeed"), 300.f);
    EXPECT_FLOAT_EQ(attributes->getAttributeAsFloat("JumpSpeed"), 4.f);
    EXPECT_FLOAT_EQ(attributes->getAttributeAsFloat("MaxVerticalAngle"), 88.f);
    EXPECT_TRUE(attributes->getAttributeAsBool("CanFly"));
    EXPECT_FALSE(attributes->getAttributeAsBool("LookOnlyWhenMouseDown"));
    attributes->setAttribute("CanFly", false);
    attributes->setAttribute("LookOnlyWhenMouseDown", true);
    attributes->setAttribute("MoveSpeed", 0.5f);
    Fps->deserializeAttributes(attributes);
    attributes->drop();

    CTarnoSerializer writer;
    Fps->writeBody(writer);
    CTarnoSerializer expected;
    // The angle limit comes first and the changed move speed of 0.5 second. Comparing raw bytes
    // pins the order and width of the fields as well as their values.
    expected.writeFloat32(88.f);
    expected.writeFloat32(0.5f);
    expected.writeFloat32(300.f);
    expected.writeFloat32(4.f);
    expected.writeBool8(true);
    expected.writeInt32(1);
    EXPECT_EQ(writer.data(), expected.data());
}

} // namespace
