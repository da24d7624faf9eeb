// The demo the build compiles and publishes runs from its own executable.

#include "PlayerTestSupport.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{

TEST(DemoTest, PublishedDemoShowsItsScene)
{
    // The demo runs as a child process, so these tests see only its exit status and the files it
    // writes.
    const std::string demo = std::string(QS_BINARY_DIR) + "/examples/demo/quillstone-demo";
    const std::string dump = testFilePath("state.json");
    // The null driver needs no display, so this test runs anywhere. A non-zero status ends the
    // test here, before a missing or half-written dump is parsed.
    ASSERT_EQ(
        std::system(
            (demo + " --driver null --frames 2 --dump-state " + dump + " >/dev/null 2>&1").c_str()),
        0);
    const nlohmann::json state = nlohmann::json::parse(readText(dump));
    EXPECT_EQ(state["activeScene"], 0);
    EXPECT_EQ(state["scenes"][0]["name"], "Hall");
    EXPECT_EQ(state["camera"]["name"], "Camera");
    std::vector<std::string> names;
    for (const auto& node : state["scenes"][0]["nodes"])
        names.push_back(node["name"]);
    // Comparing the whole list fixes the order and the count as well as the names, so an extra
    // node fails too.
    EXPECT_EQ(names, (std::vector<std::string>{"Camera", "Sun", "Crate"}));
}

TEST(DemoTest, ClickingTheCrateHidesTheSunAndSpaceSwitchesToTheNight)
{
    const std::string demo = std::string(QS_BINARY_DIR) + "/examples/demo/quillstone-demo";
    // The temporary stream below is closed at the end of its statement, so the script is complete
    // on disk before the demo starts.
    const std::string input = testFilePath("input.txt");
    // The published demo opens at its trailer size, 800 x 600: the crate is in the middle.
    std::ofstream(input) << "200 mouse-down left 400 300\n"
                            "250 mouse-up left 400 300\n"
                            "400 key-down space\n"
                            "450 key-up space\n";
    const std::string dump = testFilePath("state.json");
    // 40 frames at a fixed step of 20 cover 800, well past the last scripted event at 450,
    // whatever the speed of the machine.
    ASSERT_EQ(std::system((demo + " --driver null --fixed-step 20 --frames 40 --input " + input +
                           " --dump-state " + dump + " >/dev/null 2>&1")
                              .c_str()),
              0);
    const nlohmann::json state = nlohmann::json::parse(readText(dump));
    EXPECT_EQ(state["activeSceneName"], "Night");
    // Scene 0 is checked although Night is active by now, because the click came before the
    // switch. Index 1 relies on the order Camera, Sun, Crate, and the name check below guards it.
    const nlohmann::json& sun = state["scenes"][0]["nodes"][1];
    EXPECT_EQ(sun["name"], "Sun");
    EXPECT_FALSE(sun["visible"].get<bool>());
}

TEST(DemoTest, TheCratesShadedFaceIsLitByTheAmbientLight)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    const std::string demo = std::string(QS_BINARY_DIR) + "/examples/demo/quillstone-demo";
    const std::string shot = testFilePath("shot.png");
    ASSERT_EQ(std::system((demo + " --frames 3 --screenshot " + shot + " >/dev/null 2>&1").c_str()),
              0);
    // A null device is enough to decode the PNG; nothing is drawn with it.
    irr::SIrrlichtCreationParameters parameters;
    parameters.DriverType = irr::video::EDT_NULL;
    parameters.LoggingLevel = irr::ELL_NONE;
    irr::IrrlichtDevice* device = irr::createDeviceEx(parameters);
    irr::video::IImage* image = device->getVideoDriver()->createImageFromFile(shot.c_str());
    ASSERT_NE(image, nullptr);
    // The face turned away from the sun, right of the crate's front edge at 800 x 600.
    double sum = 0;
    int count = 0;
    // The block is 30 by 60 pixels, so the mean is taken over 1800 samples and a few edge or noise
    // pixels cannot decide the result.
    for (irr::u32 y = 290; y < 350; ++y)
        for (irr::u32 x = 445; x < 475; ++x, ++count)
            sum += image->getPixel(x, y).getLuminance();
    image->drop();
    device->drop();
    EXPECT_GT(sum / count, 30.0);
}

} // namespace
