// Runs the real player executable, published with a document, as its users do.

#include "PlayerTestSupport.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

using namespace irr;

namespace
{

const std::string PlayerPath = std::string(QS_BINARY_DIR) + "/quillstone-player";

Bytes readBytes(const std::string& path)
{
    const std::string text = readText(path);
    return Bytes(text.begin(), text.end());
}

//! The player with document and trailer appended, as publishing makes it.
std::string publish(const Bytes& document, const SPlayerSettings& settings)
{
    const std::string app = testFilePath("app");
    writeBytes(app, makeExecutable(document, settings, readBytes(PlayerPath)));
    chmod(app.c_str(), 0755);
    return app;
}

int run(const std::string& commandLine)
{
    return std::system((commandLine + " >/dev/null 2>&1").c_str());
}

Bytes blueDocument()
{
    return makeDocument([](CTarnoDocument&, CTarno3DScene& s)
                        { s.setBackgroundColor(video::SColor(0xFF336699)); });
}

//! Size and the colour at the centre of a PNG.
bool inspectImage(const std::string& path, core::dimension2du& size, video::SColor& centre)
{
    SIrrlichtCreationParameters parameters;
    parameters.DriverType = video::EDT_NULL;
    parameters.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(parameters);
    video::IImage* image = device->getVideoDriver()->createImageFromFile(path.c_str());
    if (image)
    {
        size = image->getDimension();
        centre = image->getPixel(size.Width / 2, size.Height / 2);
        image->drop();
    }
    device->drop();
    return image != nullptr;
}

void expectColour(video::SColor actual, u32 expected)
{
    const video::SColor e(expected);
    EXPECT_NEAR(s32(actual.getRed()), s32(e.getRed()), 2);
    EXPECT_NEAR(s32(actual.getGreen()), s32(e.getGreen()), 2);
    EXPECT_NEAR(s32(actual.getBlue()), s32(e.getBlue()), 2);
}

TEST(PublishedPlayerTest, RunsTheDocumentAppendedToItself)
{
    const std::string app = publish(blueDocument(), nullDriverSettings());
    const std::string dump = testFilePath("state.json");
    ASSERT_EQ(run(app + " --frames 2 --dump-state " + dump), 0);
    const nlohmann::json state = nlohmann::json::parse(readText(dump));
    EXPECT_EQ(state["frames"], 2);
    EXPECT_EQ(state["activeScene"], 0);
    EXPECT_EQ(state["scenes"][0]["backgroundColor"], 0xFF336699u);
}

TEST(PublishedPlayerTest, ExitsWithStatusOneWhenNoDeviceCanBeMade)
{
    const std::string log = testFilePath("log.txt");
    // No display: OpenGL cannot start, nor can any fall-back.
    EXPECT_NE(run("env -u DISPLAY " + PlayerPath + " --driver opengl --log " + log), 0);
    EXPECT_NE(readText(log).find("Could not create device."), std::string::npos);
}

TEST(PublishedPlayerTest, ScreenshotShowsTheBackgroundAtTheTrailerSize)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    SPlayerSettings settings;
    settings.DriverType = video::EDT_OPENGL;
    settings.WindowWidth = 320;
    settings.WindowHeight = 240;
    const std::string app = publish(blueDocument(), settings);
    const std::string shot = testFilePath("shot.png");
    ASSERT_EQ(run(app + " --frames 3 --screenshot " + shot), 0);
    core::dimension2du size;
    video::SColor centre;
    ASSERT_TRUE(inspectImage(shot, size, centre));
    EXPECT_EQ(size, core::dimension2du(320, 240));
    expectColour(centre, 0xFF336699);
}

TEST(PublishedPlayerTest, DocumentSwitchPlaysAFile)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    const std::string document = testFilePath("doc.qsd");
    writeBytes(document, blueDocument());
    const std::string shot = testFilePath("shot.png");
    // The bare player has no trailer: a 640 x 480 window through the driver fall-back.
    ASSERT_EQ(run(PlayerPath + " --document " + document + " --frames 3 --screenshot " + shot), 0);
    core::dimension2du size;
    video::SColor centre;
    ASSERT_TRUE(inspectImage(shot, size, centre));
    EXPECT_EQ(size, core::dimension2du(640, 480));
    expectColour(centre, 0xFF336699);
}

} // namespace
