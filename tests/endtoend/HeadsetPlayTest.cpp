// The published demo on the simulated head-mounted display, and "-oculusrift" without an
// OpenXR runtime, with the real player.

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace irr;

namespace
{

namespace fs = std::filesystem;

const std::string BinaryDir = QS_BINARY_DIR;

class HeadsetPlay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Folder = fs::path(BinaryDir) / "tests" / "HeadsetPlay" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(Folder);
        fs::create_directories(Folder / "config");
        Reader = createDevice(video::EDT_NULL);
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
    }
    void TearDown() override { Reader->drop(); }

    //! Plays the demo for ten frames with the switches; the last frame, or null.
    video::IImage* play(const std::string& switches, const std::string& input = "")
    {
        std::string command = "XDG_CONFIG_HOME='" + (Folder / "config").string() +
                              "' XR_RUNTIME_JSON=/nonexistent/runtime.json '" + BinaryDir +
                              "/examples/demo/quillstone-demo' " + switches +
                              " --frames 10 --fixed-step 20 --screenshot '" +
                              (Folder / "frame.png").string() + "'";
        if (!input.empty())
        {
            std::ofstream(Folder / "input.txt") << input;
            command += " --input '" + (Folder / "input.txt").string() + "'";
        }
        command += " 2> '" + (Folder / "stderr.txt").string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::ifstream errors(Folder / "stderr.txt");
        std::stringstream text;
        text << errors.rdbuf();
        Errors = text.str();
        return Reader->getVideoDriver()->createImageFromFile((Folder / "frame.png").c_str());
    }

    static bool isBlack(video::SColor c) { return c.getRed() + c.getGreen() + c.getBlue() < 12; }

    fs::path Folder;
    IrrlichtDevice* Reader = nullptr;
    std::string Errors;
};

} // namespace

TEST_F(HeadsetPlay, TheSimulatedHeadsetShowsBothEyesThroughTheLensesUntilF11)
{
    video::IImage* lensed = play("--hmd simulated");
    ASSERT_NE(lensed, nullptr);
    EXPECT_EQ(lensed->getDimension(), core::dimension2du(1280, 800));
    // Beyond the lenses' reach the panel stays black; inside, each eye's view.
    EXPECT_TRUE(isBlack(lensed->getPixel(2, 2)));
    EXPECT_TRUE(isBlack(lensed->getPixel(640, 400)));
    EXPECT_FALSE(isBlack(lensed->getPixel(320, 400)));
    EXPECT_FALSE(isBlack(lensed->getPixel(960, 400)));
    lensed->drop();

    video::IImage* flat = play("--hmd simulated", "100 key-down F11\n120 key-up F11\n");
    ASSERT_NE(flat, nullptr);
    EXPECT_FALSE(isBlack(flat->getPixel(2, 2))) << "the eyes drawn over the whole window";
    EXPECT_FALSE(isBlack(flat->getPixel(640, 400)));
    flat->drop();
}

TEST_F(HeadsetPlay, WithoutARuntimeOculusRiftPlaysOnTheMonitorAndSaysSoOnce)
{
    video::IImage* frame = play("-oculusrift");
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(frame->getDimension(), core::dimension2du(1280, 800));
    frame->drop();
    size_t lines = 0;
    std::istringstream in(Errors);
    std::string line;
    while (std::getline(in, line))
        if (line.find("Head-mounted display") != std::string::npos)
        {
            ++lines;
            EXPECT_NE(line.find("no OpenXR runtime"), std::string::npos) << line;
        }
    EXPECT_EQ(lines, 1u) << Errors;
}
