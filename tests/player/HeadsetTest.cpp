// The head-mounted display's stereo path on the simulated development kit, drawn with
// OpenGL under Xvfb: both eyes side by side, the lens distortion, the head's turn, the
// world scale; and the OpenXR backend without a runtime.

#include "player/COculusRiftSupport.h"
#include "player/COpenXRHeadset.h"
#include "player/CSimulatedHeadset.h"

#include "engine/TarnoMaterialTypes.h"
#include "engine/TarnoSceneManagers.h"
#include "nodes/CTarnoCameraSceneNode.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace irr;

namespace
{

const video::SColor Background(255, 0, 0, 60);

bool isRed(video::SColor c)
{
    return c.getRed() > 100 && c.getGreen() < 60;
}

//! The mean x of the red pixels of row y between x0 and x1, or -1 without any.
f32 redCentre(video::IImage* picture, u32 y, u32 x0, u32 x1)
{
    f32 sum = 0;
    u32 count = 0;
    for (u32 x = x0; x < x1; ++x)
        if (isRed(picture->getPixel(x, y)))
        {
            sum += f32(x);
            ++count;
        }
    return count ? sum / f32(count) : -1.f;
}

} // namespace

class Headset : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Simulated = new CSimulatedHeadset();
        Support = new COculusRiftSupport(Simulated);
        ASSERT_TRUE(Support->detect([](const c8*) { return COculusRiftSupport::EDA_CANCEL; }));
        SIrrlichtCreationParameters params;
        params.DriverType = video::EDT_NULL;
        params.Stencilbuffer = true;
        params.Vsync = true;
        params.AntiAlias = 4;
        Support->adjustCreationParameters(params);
        ASSERT_EQ(params.DriverType, video::EDT_OPENGL);
        ASSERT_EQ(params.WindowSize, core::dimension2du(1280, 800));
        ASSERT_FALSE(params.Stencilbuffer || params.Vsync || params.AntiAlias);
        params.LoggingLevel = ELL_NONE;
        // Mesa's llvmpipe reads back black frames from a double-buffered window under Xvfb.
        params.Doublebuffer = false;
        Device = std::getenv("DISPLAY") ? createDeviceEx(params) : nullptr;
        if (!Device)
            GTEST_SKIP() << "no OpenGL display";
        video::registerTarnoMaterialTypes(Device);
        ASSERT_TRUE(Support->initRendering(Device));
        Smgr = scene::createTarnoSceneManager(Device);
        auto* camera = new CTarnoCameraSceneNode(
            Smgr->getRootSceneNode(), Smgr, 1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 10));
        Smgr->setActiveCamera(camera);
        camera->drop();
    }

    void TearDown() override
    {
        if (Smgr)
            Smgr->drop();
        if (Support)
            Support->drop();
        if (Simulated)
            Simulated->drop();
        if (Device)
            Device->drop();
    }

    //! A tall thin red pole standing at x, z.
    void addPole(f32 x, f32 z)
    {
        scene::IMeshSceneNode* pole =
            Smgr->addCubeSceneNode(1, nullptr, -1, core::vector3df(x, 0, z), core::vector3df(),
                                   core::vector3df(0.3f, 40, 0.3f));
        pole->setMaterialFlag(video::EMF_LIGHTING, false);
        Smgr->getMeshManipulator()->setVertexColors(pole->getMesh(), video::SColor(255, 230, 0, 0));
    }

    //! Draws one frame through the headset; the caller drops the picture.
    video::IImage* draw()
    {
        video::IVideoDriver* driver = Device->getVideoDriver();
        Device->run();
        driver->beginScene(true, true, Background);
        Support->renderFrame(Smgr, Background);
        driver->endScene();
        return driver->createScreenShot();
    }

    //! Window column where eye's undistorted half shows a point seen at tangent tan.
    static f32 undistortedColumn(u32 eye, f32 tan)
    {
        const SEyeFov fov = CSimulatedHeadset().getDescription().Fov[eye];
        return 640.f * eye + 640.f * (tan + fov.Left) / (fov.Left + fov.Right);
    }

    IrrlichtDevice* Device = nullptr;
    scene::ISceneManager* Smgr = nullptr;
    CSimulatedHeadset* Simulated = nullptr;
    COculusRiftSupport* Support = nullptr;
};

TEST_F(Headset, EachHalfShowsTheSceneFromItsEyeOffsetByTheIpd)
{
    Support->setWorldScale(50);
    Support->toggleDistortion();
    ASSERT_FALSE(Support->isDistortionOn());
    addPole(0, 10);
    video::IImage* picture = draw();
    for (u32 eye = 0; eye < 2; ++eye)
    {
        const core::vector3df seen = core::vector3df(0, 0, 10) - Support->getEyePosition(eye);
        const f32 expected = undistortedColumn(eye, seen.X / seen.Z);
        EXPECT_NEAR(redCentre(picture, 400, 640 * eye, 640 * eye + 640), expected, 2.5f)
            << "eye " << eye;
    }
    // The left eye sees the pole right of its centre, the right eye left of its centre.
    EXPECT_GT(redCentre(picture, 400, 0, 640), 330.f);
    EXPECT_LT(redCentre(picture, 400, 640, 1280), 950.f);
    picture->drop();
}

TEST_F(Headset, WorldScaleScalesTheEyeDistanceAndTheNeck)
{
    for (f32 scale : {1.f, 50.f})
    {
        Support->setWorldScale(scale);
        video::IImage* picture = draw();
        picture->drop();
        const core::vector3df between = Support->getEyePosition(1) - Support->getEyePosition(0);
        EXPECT_NEAR(between.getLength(), 0.064f * scale, 1e-4f * scale) << scale;
        EXPECT_NEAR(between.X, 0.064f * scale, 1e-4f * scale) << scale;
        // The neck puts the eyes 0.09 behind the head's pivot, at its height.
        const core::vector3df centre =
            (Support->getEyePosition(0) + Support->getEyePosition(1)) / 2;
        EXPECT_TRUE(centre.equals(core::vector3df(0, 0, -0.09f * scale), 1e-4f * scale)) << scale;
    }
}

TEST_F(Headset, AHeadYawTurnsBothViews)
{
    Support->setWorldScale(1);
    Simulated->setHeadOrientation(core::vector3df(0, 30, 0));
    video::IImage* picture = draw();
    picture->drop();
    const core::vector3df turned(std::sin(30 * core::DEGTORAD), 0, std::cos(30 * core::DEGTORAD));
    for (u32 eye = 0; eye < 2; ++eye)
        EXPECT_TRUE(Support->getEyeDirection(eye).equals(turned, 1e-4f))
            << eye << ": " << Support->getEyeDirection(eye).X << ", "
            << Support->getEyeDirection(eye).Z;
    // The eyes stay side by side across the turned view.
    const core::vector3df between = Support->getEyePosition(1) - Support->getEyePosition(0);
    EXPECT_NEAR(between.dotProduct(turned), 0, 1e-5f);
}

TEST_F(Headset, TheLensDistortionBendsAStraightPoleAndF11SwitchesItOff)
{
    Support->setWorldScale(1);
    // Half way to the left eye's right edge.
    const f32 tan = 0.5f * CSimulatedHeadset().getDescription().Fov[0].Right;
    addPole(10 * tan - 0.032f, 10);
    video::IImage* picture = draw();
    const f32 middle = redCentre(picture, 400, 0, 640);
    const f32 high = redCentre(picture, 160, 0, 640);
    picture->drop();

    // Where the lens shows the pole: the output point whose red source falls on it.
    const SHeadsetDescription kit = CSimulatedHeadset().getDescription();
    const core::vector3df seen =
        core::vector3df(10 * tan - 0.032f, 0, 10) - Support->getEyePosition(0);
    const f32 source = seen.X / seen.Z / kit.Fov[0].Right;
    const auto column = [&](f32 py)
    {
        f32 lo = 0, hi = 1;
        for (int i = 0; i < 40; ++i)
        {
            const f32 px = (lo + hi) / 2;
            const f32 q =
                COculusRiftSupport::distortedSource({px, py}, kit.Distortion, 640.f / 800.f).X *
                kit.RedScale;
            (q < source ? lo : hi) = px;
        }
        return 320.f * (lo + 1);
    };
    EXPECT_NEAR(middle, column(0), 3.f);
    EXPECT_NEAR(high, column(0.6f), 3.f);
    // Barrel: the pole bows outwards in the middle.
    EXPECT_GT(middle - high, 15.f);

    Support->toggleDistortion();
    picture = draw();
    const f32 straightMiddle = redCentre(picture, 400, 0, 640);
    const f32 straightHigh = redCentre(picture, 160, 0, 640);
    picture->drop();
    EXPECT_NEAR(straightMiddle, straightHigh, 1.f);
    EXPECT_NEAR(straightMiddle, undistortedColumn(0, source * kit.Fov[0].Right), 2.5f);
    Support->toggleDistortion();
    EXPECT_TRUE(Support->isDistortionOn());
}

TEST(HeadsetDetection, WithoutAnOpenXRRuntimeTheDialogDecides)
{
    // No runtime: the loader finds no manifest.
    setenv("XR_RUNTIME_JSON", "/nonexistent/openxr_runtime.json", 1);
    struct
    {
        std::vector<COculusRiftSupport::EDetectionAnswer> Answers;
        bool Quit;
        size_t Asked;
    } cases[] = {
        {{COculusRiftSupport::EDA_CONTINUE}, false, 1},
        {{COculusRiftSupport::EDA_CANCEL}, true, 1},
        {{COculusRiftSupport::EDA_TRY_AGAIN, COculusRiftSupport::EDA_CONTINUE}, false, 2},
    };
    for (const auto& c : cases)
    {
        auto* openXR = new COpenXRHeadset();
        COculusRiftSupport* support = new COculusRiftSupport(openXR);
        size_t asked = 0;
        core::stringc text;
        EXPECT_FALSE(support->detect(
            [&](const c8* shown)
            {
                text = shown;
                return c.Answers[asked++];
            }));
        EXPECT_EQ(asked, c.Asked);
        EXPECT_EQ(support->isQuitRequested(), c.Quit);
        EXPECT_EQ(text.find("Oculus Rift not detected."), 0);
        EXPECT_GE(text.find("Press 'Continue' to run anyway."), 0);
        EXPECT_FALSE(openXR->getFailure().empty());
        // Nothing detected: the parameters stay as they were.
        SIrrlichtCreationParameters params;
        params.DriverType = video::EDT_BURNINGSVIDEO;
        support->adjustCreationParameters(params);
        EXPECT_EQ(params.DriverType, video::EDT_BURNINGSVIDEO);
        EXPECT_FALSE(support->initRendering(nullptr));
        support->drop();
        openXR->drop();
    }
    unsetenv("XR_RUNTIME_JSON");
}

TEST(HeadsetDetection, TheOpenXRMirrorWindowFitsTheDesktop)
{
    struct
    {
        core::dimension2du Eyes, Desktop, Window;
    } cases[] = {
        {{800, 300}, {1280, 1024}, {800, 300}},
        // Too wide: scaled down whole, the eyes' shape kept.
        {{2880, 1600}, {1920, 1080}, {1920, 1066}},
        // Too high.
        {{1000, 1600}, {1920, 1080}, {675, 1080}},
        // No desktop known: the eyes' size.
        {{2880, 1600}, {0, 0}, {2880, 1600}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(COpenXRHeadset::mirrorWindowSize(c.Eyes, c.Desktop), c.Window)
            << c.Eyes.Width << "x" << c.Eyes.Height;
}
