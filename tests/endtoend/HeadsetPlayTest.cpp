// The published demo on the simulated head-mounted display, and "-oculusrift" without an
// OpenXR runtime, with the real player: unwatched runs play on the monitor, watched ones
// ask in the detection dialog.

#include "tests/support/CPlayedDocument.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

// Xlib's macros after gtest, whose names they would replace.
#include "tests/support/CX11EventSender.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

using namespace irr;

namespace
{

class HeadsetPlay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Player.setProgram(std::filesystem::path(QS_BINARY_DIR) / "examples" / "demo" /
                          "quillstone-demo");
        Player.setEnvironment("XR_RUNTIME_JSON=/nonexistent/runtime.json");
        Reader = createDevice(video::EDT_NULL);
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
    }
    void TearDown() override { Reader->drop(); }

    //! Plays the demo for ten frames with the switches; the last frame, or null.
    video::IImage* play(const std::string& switches, const std::string& input = "")
    {
        const std::filesystem::path frame = Player.file("frame.png");
        const SPlayerRun run = Player.run(switches + " --frames 10 --fixed-step 20 --screenshot " +
                                              CPlayedDocument::quoted(frame),
                                          input);
        EXPECT_EQ(run.Status, 0) << run.Errors;
        Errors = run.Errors;
        return Reader->getVideoDriver()->createImageFromFile(frame.c_str());
    }

    //! Starts the demo with "-oculusrift" and nothing else, as a person would.
    pid_t startWatched()
    {
        setenv("XDG_CONFIG_HOME", Player.file("config").c_str(), 1);
        setenv("XR_RUNTIME_JSON", "/nonexistent/runtime.json", 1);
        const std::string program = std::string(QS_BINARY_DIR) + "/examples/demo/quillstone-demo";
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("-oculusrift"),
                        nullptr};
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
        return pid;
    }

    //! The player's exit status, or -1 when it has not ended within a while (then it is
    //! ended).
    static int exitStatus(pid_t pid)
    {
        for (int waited = 0; waited < 20000; waited += 10)
        {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            usleep(10000);
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }

    static bool isBlack(video::SColor c) { return c.getRed() + c.getGreen() + c.getBlue() < 12; }

    CPlayedDocument Player;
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

TEST_F(HeadsetPlay, TheDetectionDialogLooksAgainOnTryAgainAndCancelEndsThePlayer)
{
    CX11EventSender person;
    person.watchTopLevelWindows();
    const pid_t player = startWatched();
    const Window first = person.nextMappedWindow();
    ASSERT_EQ(person.nameOf(first), "Oculus Rift Detection");
    person.pressKey(first, XK_Tab);
    person.pressKey(first, XK_Return);
    // Looked again, found nothing again: the dialog comes back, and no player window.
    const Window second = person.nextMappedWindow();
    ASSERT_EQ(person.nameOf(second), "Oculus Rift Detection");
    person.pressKey(second, XK_Escape);
    EXPECT_EQ(exitStatus(player), 0);
    EXPECT_EQ(person.nextMappedWindow(200), 0u);
}

TEST_F(HeadsetPlay, ContinueInTheDetectionDialogPlaysOnTheMonitor)
{
    CX11EventSender person;
    person.watchTopLevelWindows();
    const pid_t player = startWatched();
    const Window dialog = person.nextMappedWindow();
    ASSERT_EQ(person.nameOf(dialog), "Oculus Rift Detection");
    for (KeySym key : {XK_Tab, XK_Tab, XK_Return})
        person.pressKey(dialog, key);
    const Window window = person.nextMappedWindow();
    ASSERT_NE(window, 0u);
    EXPECT_NE(person.nameOf(window), "Oculus Rift Detection");
    person.requestClose(window);
    EXPECT_EQ(exitStatus(player), 0);
}
