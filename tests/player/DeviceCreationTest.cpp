/*
 * Checks which devices the player asks for, and in what order, without opening the real ones. A
 * factory handed to createDeviceWithFallback or to CPlayer notes each request, then either returns
 * null or makes a null-driver device in its place. The tests compare the notes with one expected
 * sequence, shared by the direct calls and by the player. The last test looks instead at the
 * parameters of a first attempt that succeeds, for combinations of full screen, windowed and
 * desktop resolution.
 */
#include "player/PlayerDeviceCreation.h"

#include "platform/X11Window.h"
#include "player/CPlayer.h"

#include "PlayerTestSupport.h"

#include <vector>

using namespace irr;

namespace
{

// Holds just the three settings that the fall-back varies, so two attempts compare equal whatever
// else their parameters contain.
struct SAttempt
{
    s32 Driver;
    bool FullScreen;
    bool Stencil;
    bool operator==(const SAttempt& o) const
    {
        return Driver == o.Driver && FullScreen == o.FullScreen && Stencil == o.Stencil;
    }
};

// GoogleTest finds this by argument lookup and uses it to print a readable sequence when a
// comparison fails.
void PrintTo(const SAttempt& a, std::ostream* os)
{
    *os << "{" << a.Driver << (a.FullScreen ? " full" : "") << (a.Stencil ? " stencil" : "") << "}";
}

//! Fails the first failures attempts, then makes null devices; records every attempt.
struct SRecordingFactory
{
    u32 Failures;
    std::vector<SAttempt> Attempts;

    // The returned function keeps a pointer to this recorder, so the recorder must outlive it and
    // must not be moved in the meantime.
    DeviceFactory factory()
    {
        return [this](const SIrrlichtCreationParameters& p) -> IrrlichtDevice*
        {
            Attempts.push_back({s32(p.DriverType), p.Fullscreen, p.Stencilbuffer});
            // The attempt is already in the list here, so with Failures at 2 the sizes 1 and 2
            // return null and the third attempt gets a device.
            if (Attempts.size() <= Failures)
                return nullptr;
            // Only the copy is switched to the null driver; the note above keeps the driver that
            // was asked for.
            SIrrlichtCreationParameters null = p;
            null.DriverType = video::EDT_NULL;
            return createDeviceEx(null);
        };
    }
};

// The numbers are Irrlicht driver types; 4 is the Direct3D 9 requested below. After it, 3 and 5
// are tried in three rounds: as requested, then windowed, then windowed without stencil.
const std::vector<SAttempt> FullSequence = {{4, true, true},  {3, true, true},  {5, true, true},
                                            {3, false, true}, {5, false, true}, {3, false, false},
                                            {5, false, false}};

TEST(DeviceCreationTest, FallBackRoundsStopAtTheFirstDevice)
{
    // The upper bound is included: with 7 failures every attempt fails and the result must be
    // null.
    for (u32 failures = 0; failures <= FullSequence.size(); ++failures)
    {
        SCOPED_TRACE(failures);
        SRecordingFactory recorder{failures, {}};
        SIrrlichtCreationParameters parameters;
        parameters.DriverType = video::EDT_DIRECT3D9;
        parameters.Fullscreen = true;
        parameters.Stencilbuffer = true;
        IrrlichtDevice* device = createDeviceWithFallback(parameters, true, recorder.factory());
        // One attempt follows the failed ones, up to the end of the sequence. With 2 failures that
        // is 3 attempts, ending at {5, true, true}; with 7 it stays 7.
        const size_t attempts = std::min<size_t>(failures + 1, FullSequence.size());
        EXPECT_EQ(recorder.Attempts,
                  std::vector<SAttempt>(FullSequence.begin(), FullSequence.begin() + attempts));
        EXPECT_EQ(device != nullptr, failures < FullSequence.size());
        if (device)
            device->drop();
    }
}

TEST(DeviceCreationTest, WithoutFallBackOnlyTheRequestedDeviceIsTried)
{
    // Only the first attempt fails, so an unwanted second one would return a device and break both
    // checks.
    SRecordingFactory recorder{1, {}};
    SIrrlichtCreationParameters parameters;
    parameters.DriverType = video::EDT_OPENGL;
    EXPECT_EQ(createDeviceWithFallback(parameters, false, recorder.factory()), nullptr);
    EXPECT_EQ(recorder.Attempts.size(), 1u);
}

TEST(DeviceCreationTest, PlayerWithoutDeviceReportsOnceAndDoesNotRun)
{
    const std::string exe = testFilePath("exe");
    const std::string log = testFilePath("log.txt");
    SPlayerSettings settings;
    // Full screen and stencil are both needed for the player's attempts to match FullSequence from
    // its first entry.
    settings.FullScreen = true;
    settings.Stencil = true;
    writeBytes(exe, makeExecutable({}, settings));

    SPlayerOptions options;
    options.LogPath = log.c_str();
    // 100 is more than the seven attempts, so no device is ever made.
    SRecordingFactory recorder{100, {}};
    ::testing::internal::CaptureStderr();
    {
        CPlayer player(options, exe.c_str(), recorder.factory());
        EXPECT_EQ(player.getDevice(), nullptr);
        player.run();
        EXPECT_EQ(player.getFrameCount(), 0u);
    }
    // The player has been destroyed by now, so the exact comparison below also catches a message
    // repeated by run() or by the destructor.
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    const std::string message = "Could not create device.\nUpdating your 3D drivers or using "
                                "different settings might help.\n";
    EXPECT_EQ(stderrText, message);
    EXPECT_EQ(readText(log), message);
    EXPECT_EQ(recorder.Attempts, FullSequence);
}

TEST(DeviceCreationTest, WindowedAndDesktopResolutionRules)
{
    const core::dimension2du trailerSize(320, 200);
    const core::dimension2du desktop = platform::getDesktopResolution();
    // A desktop width of 0 means that no resolution is known, as without a display; the trailer
    // size is then expected instead.
    const core::dimension2du desktopOrTrailer = desktop.Width ? desktop : trailerSize;
    const struct
    {
        const char* Name;
        u8 Flags;
        bool Windowed;
        bool ExpectFullScreen;
        core::dimension2du ExpectSize;
    } cases[] = {{"full screen", 0, false, true, trailerSize},
                 {"-windowed wins over full screen", 0, true, false, trailerSize},
                 {"desktop resolution", EPSF_DESKTOP_RESOLUTION, false, true, desktopOrTrailer},
                 {"-windowed suppresses the desktop resolution", EPSF_DESKTOP_RESOLUTION, true,
                  false, trailerSize}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string exe = testFilePath("exe");
        SPlayerSettings settings;
        settings.WindowWidth = s32(trailerSize.Width);
        settings.WindowHeight = s32(trailerSize.Height);
        settings.FullScreen = true;
        settings.Flags = c.Flags;
        writeBytes(exe, makeExecutable({}, settings));
        std::vector<SIrrlichtCreationParameters> seen;
        SPlayerOptions options;
        options.Windowed = c.Windowed;
        // The first request succeeds, so exactly one is recorded. It is stored before the copy is
        // changed to a windowed null device, so the checks see what the player asked for.
        CPlayer player(options, exe.c_str(),
                       [&](const SIrrlichtCreationParameters& p)
                       {
                           seen.push_back(p);
                           SIrrlichtCreationParameters null = p;
                           null.DriverType = video::EDT_NULL;
                           null.Fullscreen = false;
                           return createDeviceEx(null);
                       });
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].Fullscreen, c.ExpectFullScreen);
        EXPECT_EQ(seen[0].DriverType, video::EDT_DIRECT3D9);
        EXPECT_EQ(seen[0].EventReceiver, &player);
        EXPECT_EQ(seen[0].WindowSize, c.ExpectSize);
    }
}

} // namespace
