// "-oculusrift" on the tests' own OpenXR runtime, with the real player: both eyes reach the
// runtime's swapchains from their own poses, the window mirrors them without our lens
// distortion, and the session ends cleanly however the runtime ends it.

#include "document/CTarno3DScene.h"
#include "document/CTarnoDocument.h"
#include "engine/TarnoSceneManagers.h"
#include "nodes/CTarnoCameraSceneNode.h"
#include "nodes/CTarnoMeshSceneNode.h"
#include "record/CTarnoSerializer.h"
#include "tests/support/CPlayedDocument.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace irr;

namespace
{

namespace fs = std::filesystem;

// The test runtime's views.
const u32 EyeWidth = 400;
const u32 EyeHeight = 300;
const f32 Ipd = 0.064f;
const f32 WorldScale = 50;
//! The pole stands at this distance ahead of the camera, from the ground up.
const f32 PoleDistance = 20;

bool isRed(video::SColor c)
{
    return c.getRed() > 120 && c.getGreen() < 80 && c.getBlue() < 80;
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

class OpenXRPlay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        fs::create_directories(Player.file("runtime"));
        Reader = createDevice(video::EDT_NULL);
        writeDocument();
    }
    void TearDown() override
    {
        if (Reader)
            Reader->drop();
    }

    //! A red pole standing ahead of a camera at the origin, before a dark blue background;
    //! the headset scale makes the eyes far enough apart to tell them.
    void writeDocument()
    {
        CTarnoDocument* document = new CTarnoDocument(Reader, nullptr);
        document->getPublishSettings().Hmd.Scale = WorldScale;
        scene::ISceneManager* smgr = scene::createTarnoSceneManager(Reader);
        CTarno3DScene* scene = new CTarno3DScene(smgr);
        scene->setBackgroundColor(video::SColor(255, 30, 40, 90));
        smgr->drop();

        auto* pole = new CTarnoMeshSceneNode(nullptr, smgr->getRootSceneNode(), smgr, 7,
                                             core::vector3df(0, 20, PoleDistance));
        scene::IMesh* cube =
            smgr->getGeometryCreator()->createCubeMesh(core::vector3df(0.6f, 40, 0.6f));
        scene::SMesh* own = smgr->getMeshManipulator()->createMeshCopy(cube);
        cube->drop();
        smgr->getMeshManipulator()->setVertexColors(own, video::SColor(255, 230, 0, 0));
        own->getMeshBuffer(0)->getMaterial().Lighting = false;
        pole->setOwnMesh(own);
        own->drop();
        pole->drop();

        auto* camera = new CTarnoCameraSceneNode(
            smgr->getRootSceneNode(), smgr, 1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 10));
        io::IAttributes* attributes = Reader->getFileSystem()->createEmptyAttributes();
        attributes->addBool("Active", true);
        camera->deserializeAttributes(attributes);
        attributes->drop();
        camera->drop();

        document->addScene(scene);
        document->setCurrentSceneIndex(0);
        scene->drop();
        CTarnoSerializer writer(Reader);
        document->write(writer, {});
        document->drop();
        std::ofstream out(Player.file("pole.qsd"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(writer.data().data()),
                  std::streamsize(writer.data().size()));
        Player.setDocument(Player.file("pole.qsd"));
    }

    //! Plays the document with "-oculusrift" on the test runtime, which takes the
    //! settings (environment assignments); the run.
    SPlayerRun play(const std::string& runtimeSettings, u32 frames)
    {
        Player.setEnvironment(
            "XR_RUNTIME_JSON=" +
            CPlayedDocument::quoted(fs::path(QS_BINARY_DIR) / "tests" /
                                    "openxr-test-runtime.json") +
            " QS_XR_TEST_OUTPUT=" + CPlayedDocument::quoted(Player.file("runtime")) + " " +
            runtimeSettings);
        return Player.run("-oculusrift --frames " + std::to_string(frames) +
                          " --fixed-step 20 --screenshot " +
                          CPlayedDocument::quoted(Player.file("window.png")));
    }

    //! The runtime's trace: one call or event a line.
    std::vector<std::string> trace() const
    {
        std::vector<std::string> lines;
        std::ifstream in(Player.file("runtime") / "trace.txt");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    video::IImage* picture(const fs::path& file)
    {
        return Reader->getVideoDriver()->createImageFromFile(file.c_str());
    }

    //! The column where an eye of the runtime's image shows the pole, for a head turned by
    //! yaw degrees to the left (the camera looks along +z, without a neck turn of its own).
    static f32 expectedColumn(u32 eye, f32 yaw)
    {
        const f32 a = yaw * core::DEGTORAD;
        // Turned to the left: forward leans to -x.
        const core::vector3df forward(-std::sin(a), 0, std::cos(a));
        const core::vector3df right(std::cos(a), 0, std::sin(a));
        // The neck model puts the point between the eyes 0.09 behind the neck's pivot.
        const core::vector3df centre = forward * (-0.09f * WorldScale);
        const core::vector3df position =
            centre + right * ((eye == 0 ? -0.5f : 0.5f) * Ipd * WorldScale);
        const core::vector3df seen = core::vector3df(0, 0, PoleDistance) - position;
        const f32 tan = seen.dotProduct(right) / seen.dotProduct(forward);
        // The runtime's views span tangents -1 to 1 across the image.
        return (tan + 1) / 2 * f32(EyeWidth);
    }

    CPlayedDocument Player;
    IrrlichtDevice* Reader = nullptr;
};

} // namespace

TEST_F(OpenXRPlay, EachEyeReachesTheRuntimeFromItsPoseAndTheHeadsYawTurnsBoth)
{
    for (f32 yaw : {0.f, 30.f})
    {
        const SPlayerRun run = play("QS_XR_TEST_HEAD_YAW=" + std::to_string(yaw), 6);
        ASSERT_EQ(run.Status, 0) << run.Errors;
        f32 columns[2];
        for (u32 eye = 0; eye < 2; ++eye)
        {
            video::IImage* image =
                picture(Player.file("runtime") / ("eye" + std::to_string(eye) + ".tga"));
            ASSERT_NE(image, nullptr) << eye;
            ASSERT_EQ(image->getDimension(), core::dimension2du(EyeWidth, EyeHeight));
            columns[eye] = redCentre(image, EyeHeight / 4, 0, EyeWidth);
            EXPECT_NEAR(columns[eye], expectedColumn(eye, yaw), 2.5f)
                << "eye " << eye << ", yaw " << yaw;
            // The pole rises from the eyes' height: the image's upper half only.
            EXPECT_LT(redCentre(image, EyeHeight * 3 / 4, 0, EyeWidth), 0.f) << eye;
            image->drop();
        }
        // Each eye sees the pole from its own side.
        EXPECT_GT(columns[0] - columns[1], 10.f) << yaw;

        // The window mirrors both eyes side by side, as they are: no lens distortion
        // bends the pole or blackens the corners.
        video::IImage* window = picture(Player.file("window.png"));
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->getDimension(), core::dimension2du(2 * EyeWidth, EyeHeight));
        for (u32 eye = 0; eye < 2; ++eye)
            for (u32 y : {EyeHeight / 8, EyeHeight / 4, EyeHeight * 3 / 8})
                EXPECT_NEAR(redCentre(window, y, eye * EyeWidth, (eye + 1) * EyeWidth),
                            columns[eye] + f32(eye * EyeWidth), 1.5f)
                    << eye << ", " << y;
        EXPECT_FALSE(isRed(window->getPixel(1, 1)));
        EXPECT_GT(window->getPixel(1, 1).getBlue(), 60u);
        window->drop();
    }
}

TEST_F(OpenXRPlay, TheSessionEndsCleanlyWhenTheRuntimeStopsItOrLosesIt)
{
    struct
    {
        std::string Settings;
        u32 FramesShown;
        std::vector<std::string> Ending;
        bool WindowKept;
    } cases[] = {
        // Stopped: the player ends the session and then closes, long before its frames.
        {"QS_XR_TEST_STOP_AFTER=4",
         4,
         {"xrEndSession", "xrDestroySession", "xrDestroyInstance"},
         false},
        // Lost: the eyes stay on the monitor until the player's last frame.
        {"QS_XR_TEST_LOSE_AFTER=3", 3, {"xrDestroySession", "xrDestroyInstance"}, true},
    };
    for (const auto& c : cases)
    {
        fs::remove_all(Player.file("runtime"));
        fs::create_directories(Player.file("runtime"));
        fs::remove(Player.file("window.png"));
        const SPlayerRun run = play(c.Settings, 40);
        EXPECT_EQ(run.Status, 0) << run.Errors;
        std::vector<std::string> expected = {"xrCreateInstance", "xrCreateSession",
                                             "xrCreateSwapchain 400x300",
                                             "xrCreateSwapchain 400x300", "xrBeginSession"};
        expected.insert(expected.end(), c.FramesShown, "frame 1");
        expected.insert(expected.end(), c.Ending.begin(), c.Ending.end());
        EXPECT_EQ(trace(), expected) << c.Settings;
        EXPECT_EQ(fs::exists(Player.file("window.png")), c.WindowKept) << c.Settings;
    }
}

TEST_F(OpenXRPlay, ASessionTheRuntimeCannotDrawForPlaysOnTheMonitorAndSaysWhy)
{
    const SPlayerRun run = play("QS_XR_TEST_MIN_GL=99", 3);
    EXPECT_EQ(run.Status, 0) << run.Errors;
    EXPECT_NE(run.Errors.find("The 3D hardware in this system doesn't seem to be capable of "
                              "rendering for the Oculus Rift, sorry."),
              std::string::npos)
        << run.Errors;
    EXPECT_NE(run.Log.find("OpenXR: the runtime needs OpenGL 99.0, the device has"),
              std::string::npos)
        << run.Log;
    EXPECT_EQ(trace(), (std::vector<std::string>{"xrCreateInstance", "xrDestroyInstance"}));
    EXPECT_TRUE(fs::exists(Player.file("window.png")));
    EXPECT_FALSE(fs::exists(Player.file("runtime") / "eye0.tga"));
}
