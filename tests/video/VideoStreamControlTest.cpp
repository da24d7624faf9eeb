/*
 * Plays short generated movies through the video stream control and checks which frame is on the
 * texture at a given clock time. The fixture owns an OpenGL device whose timer stands still, so
 * movie time moves only when a test sets it. A test writes a movie, opens a stream on it and
 * alternates control calls with colourAt, which sets the clock, updates the stream and reads one
 * pixel back.
 */
#include "video/CFFmpegVideoStreamControl.h"

#include "platform/CFolderLookupArchive.h"

#include "tests/support/CRecordingSoundEngine.h"
#include "tests/video/TestMovies.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <string>
#include <vector>

using namespace irr;

namespace
{

constexpr uint32_t Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, White = 0xFFFFFF;

// Frames of a quarter second each: red, green, blue, white; one second in all.
STestMovie fourColours()
{
    STestMovie movie;
    movie.FramesPerSecond = 4;
    movie.Colours = {Red, Green, Blue, White};
    return movie;
}

// The suite and test names go into the file name, so that tests writing the same name, such as
// movie.avi, don't overwrite each other's files. It needs a running test, as current_test_info
// gives null outside one.
std::string moviePath(const std::string& name)
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(QS_BINARY_DIR) + "/tests/" + info->test_suite_name() + "_" + info->name() +
           "_" + name;
}

class CLogRecorder : public IEventReceiver
{
public:
    bool OnEvent(const SEvent& event) override
    {
        if (event.EventType == EET_LOG_TEXT_EVENT)
            Lines.push_back(event.LogEvent.Text);
        // Irrlicht's logger doesn't print a line that its receiver reports as handled, so the
        // expected errors stay out of the test output.
        return true;
    }
    bool has(const std::string& line) const
    {
        for (const std::string& logged : Lines)
            if (logged == line)
                return true;
        return false;
    }
    std::vector<std::string> Lines;
};

class VideoStream : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = createDevice(video::EDT_OPENGL, core::dimension2du(64, 64));
        ASSERT_NE(Device, nullptr);
        Device->setEventReceiver(&Log);
        // With the timer stopped, getTime keeps the value of the last setTime, so results don't
        // depend on how fast the test runs.
        Device->getTimer()->stop();
        Device->getTimer()->setTime(0);
    }
    void TearDown() override
    {
        // The stream was built on the device and has to go while the device still exists.
        if (Stream)
            Stream->drop();
        if (Device)
            Device->drop();
    }

    std::string write(const STestMovie& movie, const std::string& name = "movie.avi")
    {
        const std::string path = moviePath(name);
        EXPECT_TRUE(writeTestMovie(path, movie));
        return path;
    }
    void open(const std::string& path, sound::ISoundEngine* sound = nullptr)
    {
        Stream = new video::CFFmpegVideoStreamControl(Device, sound, path.c_str());
    }
    //! Sets the clock, updates and gives the texture's middle pixel as 0xRRGGBB.
    uint32_t colourAt(u32 timeMs)
    {
        Device->getTimer()->setTime(timeMs);
        Stream->update();
        video::ITexture* texture = Stream->getTexture();
        if (!texture)
            return 0xDEAD;
        const u8* pixels = static_cast<const u8*>(texture->lock(video::ETLM_READ_ONLY));
        const core::dimension2du size = texture->getSize();
        // Rows are getPitch bytes apart, which can be more than width times 4. For a 64 by 48
        // surface this reads row 24, column 32: byte 24 * pitch + 128.
        const u32 argb = *reinterpret_cast<const u32*>(
            pixels + size.Height / 2 * texture->getPitch() + size.Width / 2 * 4);
        texture->unlock();
        EXPECT_EQ(argb >> 24, 0xFFu);
        // Solid colours come back through 4:2:0 within a few steps.
        auto snap = [](u32 c) { return c > 0xD0 ? 0xFFu : c < 0x30 ? 0u : c; };
        // A pixel of 0xFFFB0412 becomes 0xFF0000. A channel from 0x30 to 0xD0 is kept as it is, so
        // a wrong colour fails and shows its real value.
        return snap(argb >> 16 & 0xFF) << 16 | snap(argb >> 8 & 0xFF) << 8 | snap(argb & 0xFF);
    }

    IrrlichtDevice* Device = nullptr;
    CLogRecorder Log;
    video::CFFmpegVideoStreamControl* Stream = nullptr;
};

TEST_F(VideoStream, ShowsTheFrameDueByTheTimerAndPassesOverLateOnes)
{
    open(write(fourColours()));
    EXPECT_EQ(Stream->getTexture(), nullptr);
    ASSERT_TRUE(Stream->play(false));
    ASSERT_NE(Stream->getTexture(), nullptr);
    EXPECT_EQ(Stream->getTexture()->getOriginalSize(), core::dimension2du(64, 48));
    EXPECT_EQ(Stream->getTexture()->getColorFormat(), video::ECF_A8R8G8B8);
    EXPECT_EQ(Stream->getTexture()->getName().getPath(), io::path(Stream->getFileName()));
    EXPECT_EQ(Stream->getDurationMs(), 1000u);

    // From 0 the frames come in order; the jump from 260 to 800 passes over blue.
    const struct
    {
        u32 Time;
        uint32_t Colour;
    } due[] = {{0, Red}, {249, Red}, {250, Green}, {260, Green}, {800, White}, {5000, White}};
    // The steps share one stream, so their order matters. 249 is the last millisecond of red, 800
    // lies in white's span from 750 to 999, and 5000 is past the end, where the last frame stays
    // up.
    for (const auto& step : due)
        EXPECT_EQ(colourAt(step.Time), step.Colour) << "at " << step.Time << " ms";
    EXPECT_TRUE(Stream->hasEnded());
}

TEST_F(VideoStream, PauseHoldsTheFrameAndPlayResumesWhereItWas)
{
    open(write(fourColours()));
    // Starting at 1000 tells movie time from clock time: 1300 is 300 ms into the movie, inside
    // green's 250 to 499.
    Device->getTimer()->setTime(1000);
    ASSERT_TRUE(Stream->play(false));
    EXPECT_EQ(colourAt(1300), Green);
    Stream->pause();
    EXPECT_EQ(colourAt(4000), Green);
    EXPECT_FALSE(Stream->hasEnded());

    // Resumed at 300 ms of the movie: blue is due 200 ms later, the end 700 ms later.
    EXPECT_TRUE(Stream->play(false));
    // Playing on at clock 4000 with 300 ms done puts the movie's start at 3700, so 4150 is 450 ms
    // (green) and 4200 is 500 ms (blue).
    EXPECT_EQ(colourAt(4150), Green);
    EXPECT_EQ(colourAt(4200), Blue);
    EXPECT_FALSE(Stream->hasEnded());
    // Only the clock moves here, with no update, so hasEnded has to tell the end from the time
    // alone.
    Device->getTimer()->setTime(4700);
    EXPECT_TRUE(Stream->hasEnded());
}

TEST_F(VideoStream, LoopedStartsOverAndStopThenPlayStartsFromTheBeginning)
{
    open(write(fourColours()));
    ASSERT_TRUE(Stream->play(true));
    EXPECT_EQ(colourAt(900), White);
    EXPECT_EQ(colourAt(1000), Red);
    EXPECT_FALSE(Stream->hasEnded());
    EXPECT_EQ(colourAt(1500), Blue);
    // Restarted where the end was noticed.
    EXPECT_EQ(colourAt(2600), Red);
    // The second round ended at 2000 but was next updated at 2600, which becomes the new start.
    // Counted from 2000, 2600 would be 600 ms and blue; counted from 2600, 2850 is 250 ms and
    // green.
    EXPECT_EQ(colourAt(2850), Green);
    EXPECT_FALSE(Stream->hasEnded());

    Stream->stop();
    EXPECT_TRUE(Stream->hasEnded());
    video::ITexture* texture = Stream->getTexture();
    EXPECT_NE(texture, nullptr);
    Device->getTimer()->setTime(3000);
    ASSERT_TRUE(Stream->play(false));
    EXPECT_EQ(Stream->getTexture(), texture);
    EXPECT_EQ(colourAt(3000), Red);
    EXPECT_EQ(colourAt(3500), Blue);
}

TEST_F(VideoStream, ReadsMatroskaFoundBesideTheDocument)
{
    STestMovie movie = fourColours();
    movie.Container = "matroska";
    const std::string path = write(movie, "movie.mkv");
    // Found by its bare name beside the document, as the player mounts its folder.
    io::IFileSystem* files = Device->getFileSystem();
    files->addFileArchive(new platform::CFolderLookupArchive(files->getFileDir(path.c_str())));
    open(files->getFileBasename(path.c_str()).c_str());
    ASSERT_TRUE(Stream->play(false));
    EXPECT_EQ(colourAt(0), Red);
    EXPECT_EQ(colourAt(500), Blue);
}

TEST_F(VideoStream, FailuresAreLoggedAndTheStreamReportsEnded)
{
    STestMovie soundOnly;
    soundOnly.AudioSampleRate = 8000;
    STestMovie unknown = fourColours();
    unknown.UnknownCodec = true;
    const struct
    {
        std::string Path;
        std::string Line;
    } cases[] = {
        {moviePath("missing.avi"),
         "Video-Player: could not open video " + moviePath("missing.avi")},
        {write(soundOnly, "sound.avi"), "Video-Player: could not get media stream, indicating a "
                                        "corrupt file or an unrecognized format."},
        {write(unknown, "unknown.avi"), "Video-Player: could not get DDmedia stream, indicating "
                                        "a corrupt file or an unrecognized format."},
    };
    for (const auto& failure : cases)
    {
        SCOPED_TRACE(failure.Path);
        Log.Lines.clear();
        // A local stream per case leaves the fixture's pointer null. The checks below are EXPECT,
        // not ASSERT, so a failing one still reaches the drop.
        auto* stream = new video::CFFmpegVideoStreamControl(Device, nullptr, failure.Path.c_str());
        EXPECT_FALSE(stream->play(false));
        EXPECT_TRUE(Log.has(failure.Line));
        EXPECT_EQ(stream->getTexture(), nullptr);
        EXPECT_TRUE(stream->hasEnded());
        stream->update();
        EXPECT_FALSE(stream->play(false)) << "trying again fails again";
        stream->drop();
    }
}

TEST_F(VideoStream, TruncatedFileShowsWhatItHasAndEnds)
{
    STestMovie movie;
    movie.Colours = {Red,  Red,  Red,  Red,  Red,  Green, Green, Green, Green, Green,
                     Blue, Blue, Blue, Blue, Blue, White, White, White, White, White};
    movie.Container = "matroska";
    const std::string whole = write(movie, "movie.mkv");
    const std::string cut = moviePath("cut.mkv");
    truncateFile(whole, cut, 0.75);
    for (const bool looped : {false, true})
    {
        SCOPED_TRACE(looped ? "looped" : "once");
        open(cut);
        Device->getTimer()->setTime(0);
        ASSERT_TRUE(Stream->play(looped)) << (Log.Lines.empty() ? "" : Log.Lines.back());
        bool sawGreen = false;
        u32 endedAt = 0;
        // endedAt doubles as the stop flag, with 0 for not ended yet. Running to 4000 gives the
        // looped movie time for more than one round.
        for (u32 t = 0; t <= 4000 && !endedAt; t += 50)
        {
            sawGreen |= colourAt(t) == Green;
            if (Stream->hasEnded())
                endedAt = t;
        }
        EXPECT_TRUE(sawGreen);
        if (looped)
        {
            EXPECT_EQ(endedAt, 0u);
            EXPECT_LT(Stream->getDurationMs(), 2000u) << "the end found where the frames stop";
        }
        else
        {
            EXPECT_GT(endedAt, 500u);
            EXPECT_LT(endedAt, 2000u);
        }
        // Cleared as well as dropped, or TearDown would drop the last stream a second time.
        Stream->drop();
        Stream = nullptr;
    }
}

TEST_F(VideoStream, SoundTrackGoesToAStreamedSoundThatPausesAndStopsWithTheMovie)
{
    STestMovie movie = fourColours();
    movie.AudioSampleRate = 8000;
    const std::string path = write(movie);
    auto* sound = new CRecordingSoundEngine();
    open(path, sound);
    ASSERT_TRUE(Stream->play(false));
    ASSERT_EQ(sound->Streams.size(), 1u);
    CRecordingStreamedSound* track = sound->Streams[0];
    EXPECT_EQ(track->Rate, 8000u);
    EXPECT_EQ(track->Channels, 1u);
    EXPECT_FALSE(track->Paused);
    // Called for its update alone. At 400 ms more than half a second of sound has to be queued, so
    // the sound runs ahead of the picture.
    colourAt(400);
    EXPECT_GT(track->getQueuedSeconds(), 0.5f);
    EXPECT_EQ(track->Samples.front(), 1000);
    EXPECT_FALSE(track->InputEnded);
    colourAt(1200);
    EXPECT_TRUE(track->InputEnded);
    // One second at 8000 samples a second is 8000 samples, and the tolerance allows 80 either way.
    // Sound queued twice would give about 2.0.
    EXPECT_NEAR(track->getQueuedSeconds(), 1.0f, 0.01f) << "the whole track, once";
    Stream->pause();
    EXPECT_TRUE(track->Paused);
    Stream->play(false);
    EXPECT_FALSE(track->Paused);
    Stream->stop();
    EXPECT_TRUE(track->Stopped);
    sound->drop();

    // Without a sound engine the same movie plays, silent.
    Stream->drop();
    open(path);
    ASSERT_TRUE(Stream->play(false));
    // The clock still stood at 1200 when this stream began, so 1700 is 500 ms in, where blue
    // starts.
    EXPECT_EQ(colourAt(1700), Blue);
}

} // namespace
