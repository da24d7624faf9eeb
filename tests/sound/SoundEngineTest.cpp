/*
 * Plays sounds through the real sound engine and measures the stereo wave file it produces. The
 * bodies given to runSoundEngine run in a forked child, from which just the wave and the log lines
 * come back; a body therefore notes what it saw in the log, and the parent does the checking.
 * Sleeps let the mixer run in real time. Times are mostly taken relative to the first heard
 * sample, because the start of playback is not exact.
 */
#include "tests/sound/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace irr;

namespace
{

// These two are read from the system's sound folders, so the tests that use them need the files
// installed.
const char* const AlsaCentre = "/usr/share/sounds/alsa/Front_Center.wav";
const char* const Bell = "/usr/share/sounds/freedesktop/stereo/bell.oga";
// Level above which a sample counts as heard; the mix is silent otherwise.
const float Heard = 0.01f;

core::vector3df ahead(0, 0, 1);
core::vector3df up(0, 1, 0);

// A ProTracker module of one pattern: a square-wave sample played on channel 1 at row 0.
std::vector<char> squareWaveModule()
{
    // The header is 20 bytes of title, 31 sample headers of 30 bytes, length and restart bytes,
    // 128 order entries and a 4-byte tag: 20 + 930 + 2 + 128 + 4 = 1084. Zeros leave the other 30
    // samples empty and point the order table at pattern 0.
    std::vector<char> mod(1084, 0);
    std::memcpy(mod.data(), "square", 6);
    const int sampleWords = 32;
    char* sample = mod.data() + 20;
    std::memcpy(sample, "square", 6);
    // Lengths are big-endian counts of 16-bit words, so 32 here means 64 bytes of sample data.
    sample[22] = 0;
    sample[23] = char(sampleWords);
    sample[25] = 64; // volume
    sample[28] = 0;  // repeat length of one word: no loop
    sample[29] = 1;
    mod[950] = 1; // song length
    mod[951] = 127;
    std::memcpy(mod.data() + 1080, "M.K.", 4);
    // 64 rows of 4 channels with 4 bytes a cell; zero cells play no note.
    std::vector<char> pattern(64 * 4 * 4, 0);
    const int period = 214; // C-3
    // A cell splits the sample number around the 12-bit period. For sample 1 and period 214
    // (0x0D6) the bytes are 0x00, 0xD6, 0x10, and the fourth, the effect, stays 0.
    pattern[0] = char((1 & 0xF0) | (period >> 8));
    pattern[1] = char(period & 0xFF);
    pattern[2] = char((1 & 0x0F) << 4);
    mod.insert(mod.end(), pattern.begin(), pattern.end());
    // Sample data follows the patterns: 32 signed bytes at 100, then 32 at -100. Played once at
    // this pitch they last about 4 ms, enough for a peak check but not for a check of duration.
    for (int i = 0; i < sampleWords * 2; ++i)
        mod.push_back(char(i < sampleWords ? 100 : -100));
    return mod;
}

} // namespace

TEST(SoundEngineTest, SoundsOfEveryFormatAppearInTheWaveOutput)
{
    const std::string folder = soundTestFolder("formats");
    const std::string flac = folder + "/tone.flac";
    {
        // writeTone writes WAV files, so the FLAC tone is made here: half a second at 22050 Hz,
        // half the rate of the output.
        SF_INFO info = {};
        info.samplerate = 22050;
        info.channels = 1;
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(flac.c_str(), SFM_WRITE, &info);
        std::vector<float> samples(22050 / 2);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * float(std::sin(2 * M_PI * 440.0 * double(i) / 22050));
        sf_writef_float(file, samples.data(), sf_count_t(samples.size()));
        sf_close(file);
    }
    const std::vector<char> module = squareWaveModule();
    struct SCase
    {
        const char* Name;
        std::string File;
    } cases[] = {{"wav", AlsaCentre}, {"ogg", Bell}, {"flac", flac}, {"module", "square.mod"}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // A folder for each case keeps its wave and log apart from those of the others.
        const SWaveCapture out = runSoundEngine(
            folder + "/" + c.Name,
            [&](sound::CSoundEngine& engine, CRecordingLogger&)
            {
                // Registered in all four runs, but just the "module" case plays this name.
                engine.addSoundSourceFromMemory(module.data(), u32(module.size()), "square.mod");
                // This silent lead lets the check below tell the played sound from noise at
                // start-up.
                sleepSeconds(0.2);
                engine.play2D(c.File.c_str(), false, false, false);
                sleepSeconds(0.6);
            });
        // The message is evaluated only on failure, when the log has a first line.
        EXPECT_TRUE(out.Log.empty()) << out.Log.front();
        EXPECT_LT(out.peak(0, 0.15), Heard);
        EXPECT_GT(out.peak(0.2, 0.8), 0.05f);
    }
}

TEST(SoundEngineTest, AnOutputOpenedOnAnotherThreadPlaysAndSaysWhatItFoundOnce)
{
    const std::string folder = soundTestFolder("opened-ahead");
    const std::string tone = writeTone(folder + "/tone.wav", 0.2, 0.5f);
    const auto play = [&](sound::CSoundEngine& engine, CRecordingLogger&)
    {
        engine.play2D(tone.c_str(), false, false, false);
        sleepSeconds(0.4);
    };
    // Passed explicitly to reach the last parameter, which chooses opening on another thread.
    const float streamSeconds = sound::CSoundEngine::DefaultStreamSeconds;
    const SWaveCapture aloud = runSoundEngine(folder + "/wave", play, "wave", streamSeconds, true);
    EXPECT_TRUE(aloud.Log.empty()) << aloud.Log.front();
    EXPECT_GT(aloud.peak(), 0.2f);
    // With this driver list no wave is written, so the log is what can be checked: the notice
    // once, and nothing more from playing a sound.
    const SWaveCapture silent = runSoundEngine(folder + "/oss", play, "oss", streamSeconds, true);
    EXPECT_EQ(silent.countLog("no audio output device; sounds play silently"), 1u);
    EXPECT_EQ(silent.Log.size(), 1u);
}

TEST(SoundEngineTest, LoopedSoundKeepsPlayingUntilStopAllSilencesIt)
{
    const std::string folder = soundTestFolder("loop");
    const std::string tone = writeTone(folder + "/tone.wav", 0.25, 0.5f);
    const SWaveCapture out = runSoundEngine(folder,
                                            [&](sound::CSoundEngine& engine, CRecordingLogger&)
                                            {
                                                engine.play2D(tone.c_str(), true, false, false);
                                                sleepSeconds(1.0);
                                                engine.stopAllSounds();
                                                sleepSeconds(0.5);
                                            });
    const double start = out.firstAbove(Heard);
    // firstAbove gives -1 when nothing was heard, which would make the windows below meaningless.
    ASSERT_GE(start, 0);
    // Four times the tone's length later it still sounds; soon after stop-all it does not.
    EXPECT_GT(out.peak(start + 0.8, start + 0.9), 0.2f);
    // The stop comes about 1.0 s after the start; the extra 0.1 s allows for audio already mixed.
    EXPECT_LT(out.lastAbove(Heard), start + 1.1);
    // The recording must go on well past the stop, so that the quiet is recorded silence and not
    // the end of the file.
    EXPECT_GT(out.seconds(), start + 1.3);
}

TEST(SoundEngineTest, HandlesPauseStopAndTellWhenTheyFinished)
{
    const std::string folder = soundTestFolder("handles");
    const std::string tone = writeTone(folder + "/tone.wav", 0.2, 0.5f);
    const SWaveCapture out = runSoundEngine(
        folder,
        [&](sound::CSoundEngine& engine, CRecordingLogger& log)
        {
            // The flags are looped, start paused and return a handle. A returned handle belongs to
            // the caller, who drops it.
            sound::ISound* once = engine.play2D(tone.c_str(), false, true, true);
            sound::ISound* looped = engine.play2D(tone.c_str(), true, true, true);
            sleepSeconds(0.3);
            // The flag goes into the log as 0 or 1, since a variable set here would change in the
            // child alone.
            log.Lines.push_back("paused finished " + std::to_string(once->isFinished()));
            // The 0.2 s tone ends well within the 0.4 s wait, while the looped one is still
            // paused.
            once->setIsPaused(false);
            sleepSeconds(0.4);
            log.Lines.push_back("once finished " + std::to_string(once->isFinished()));
            looped->setIsPaused(false);
            sleepSeconds(0.4);
            // After 0.4 s the loop has gone through the tone about twice and must still count as
            // unfinished.
            log.Lines.push_back("looped finished " + std::to_string(looped->isFinished()));
            looped->stop();
            log.Lines.push_back("stopped finished " + std::to_string(looped->isFinished()));
            looped->setIsPaused(false); // a stopped sound stays stopped
            sleepSeconds(0.3);
            once->drop();
            looped->drop();
        });
    // Comparing the whole log also shows that the engine itself reported nothing.
    EXPECT_EQ(out.Log, (std::vector<std::string>{"paused finished 0", "once finished 1",
                                                 "looped finished 0", "stopped finished 1"}));
    // Nothing while both were paused; the end comes with the stop.
    const double start = out.firstAbove(Heard);
    EXPECT_GT(start, 0.25);
    // Once starts at 0, looped runs from about 0.4 to 0.8 s and is then stopped. Had the last
    // setIsPaused(false) revived it, sound would reach about 1.1 s.
    EXPECT_LT(out.lastAbove(Heard), start + 1.0);
}

TEST(SoundEngineTest, ThreeDimensionalSourcesAreLouderOnTheirSide)
{
    const std::string folder = soundTestFolder("sides");
    const std::string tone = writeTone(folder + "/tone.wav", 0.3, 0.5f);
    const SWaveCapture out =
        runSoundEngine(folder,
                       [&](sound::CSoundEngine& engine, CRecordingLogger&)
                       {
                           // The listener looks along +z, so -x is its left; it stands off the
                           // origin.
                           engine.setListenerPosition({5, 0, 5}, ahead, up, up);
                           // Both sources are 10 units from the listener, so the side is what
                           // differs between them.
                           engine.play3D(tone.c_str(), {-5, 0, 5}, false, false, false);
                           sleepSeconds(0.5);
                           engine.play3D(tone.c_str(), {15, 0, 5}, false, false, false);
                           sleepSeconds(0.5);
                       });
    const double left = out.firstAbove(Heard);
    // The tone lasts 0.3 s and the second starts 0.5 s after the first, so a search from 0.4 s
    // begins in the gap.
    const double right = out.firstAbove(Heard, left + 0.4);
    ASSERT_GE(left, 0);
    ASSERT_GT(right, 0);
    EXPECT_GT(out.peak(out.Left, left, left + 0.3), 2 * out.peak(out.Right, left, left + 0.3));
    EXPECT_GT(out.peak(out.Right, right, right + 0.3), 2 * out.peak(out.Left, right, right + 0.3));
}

TEST(SoundEngineTest, DistancesAndVolumesScaleTheAmplitude)
{
    const std::string folder = soundTestFolder("volumes");
    const std::string tone = writeTone(folder + "/tone.wav", 0.3, 0.5f);
    const SWaveCapture out = runSoundEngine(
        folder,
        [&](sound::CSoundEngine& engine, CRecordingLogger&)
        {
            const auto playAt = [&](f32 distance, f32 minDistance, f32 volume)
            {
                // Started paused so that distance and volume are in place before the first sample
                // is mixed. Dropping the handle does not end the sound, and the 0.5 s wait leaves
                // a gap of about 0.2 s after the tone.
                sound::ISound* s = engine.play3D(tone.c_str(), {0, 0, distance}, false, true, true);
                s->setMinDistance(minDistance);
                s->setVolume(volume);
                s->setIsPaused(false);
                s->drop();
                sleepSeconds(0.5);
            };
            engine.setListenerPosition({0, 0, 0}, ahead, up, up);
            playAt(1, 1, 1);  // reference
            // The gain is minimum / distance, here 1 / 4.
            playAt(4, 1, 1);  // a quarter: inverse distance beyond the minimum distance
            playAt(4, 10, 1); // inside the minimum distance: full volume
            engine.setMasterVolume(0.5f);
            playAt(1, 1, 1); // half
            // Restored so that the last tone is halved by its own volume alone.
            engine.setMasterVolume(1.f);
            playAt(1, 1, 0.5f); // half
        });
    std::vector<float> peaks;
    // Steps from onset to onset: 0.4 s after one start the 0.3 s tone is over and the next has not
    // begun.
    for (double at = out.firstAbove(Heard); at >= 0 && peaks.size() < 5;
         at = out.firstAbove(0.02f, at + 0.4))
        peaks.push_back(out.peak(at, at + 0.3));
    ASSERT_EQ(peaks.size(), 5u);
    // Ratios to the first tone cancel whatever gain the output applies to them all alike.
    EXPECT_NEAR(peaks[1] / peaks[0], 0.25, 0.03);
    EXPECT_NEAR(peaks[2] / peaks[0], 1.0, 0.03);
    EXPECT_NEAR(peaks[3] / peaks[0], 0.5, 0.03);
    EXPECT_NEAR(peaks[4] / peaks[0], 0.5, 0.03);
}

TEST(SoundEngineTest, UndecodableSoundsAreReportedOnceAndPlayNothing)
{
    const std::string folder = soundTestFolder("undecodable");
    const std::string text = folder + "/notes.wav";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // engine looks at it.
    std::ofstream(text) << "these are notes, not a sound\n";
    std::vector<char> ogg = readBytes(Bell);
    // The first 300 bytes still begin like an Ogg file, but the sound is cut off.
    ogg.resize(300);
    const SWaveCapture out = runSoundEngine(
        folder,
        [&](sound::CSoundEngine& engine, CRecordingLogger& log)
        {
            engine.addSoundSourceFromMemory(ogg.data(), u32(ogg.size()), "cut.ogg");
            // Three rounds try each name in 2D and, as no handle comes back, in 3D as well. That
            // makes six attempts a name, yet one log line for each is expected.
            for (int i = 0; i < 3; ++i)
                for (const char* name : {text.c_str(), "cut.ogg", "missing.wav"})
                    if (engine.play2D(name, false, false, true) ||
                        engine.play3D(name, {0, 0, 0}, true, false, true))
                        log.Lines.push_back(std::string("a handle for ") + name);
            log.Lines.push_back("sources " + std::to_string(engine.getSoundSourceCount()));
            sleepSeconds(0.3);
        });
    EXPECT_EQ(out.countLog("could not play"), 3u);
    EXPECT_EQ(out.countLog("notes.wav"), 1u);
    EXPECT_EQ(out.countLog("cut.ogg"), 1u);
    EXPECT_EQ(out.countLog("missing.wav"), 1u);
    EXPECT_EQ(out.countLog("a handle"), 0u);
    // Only the embedded name is a source; files that do not play are not listed.
    EXPECT_EQ(out.countLog("sources 1"), 1u);
    EXPECT_LT(out.peak(), Heard);
}

TEST(SoundEngineTest, LongSoundsStreamWithoutGapsAndLoop)
{
    const std::string folder = soundTestFolder("stream");
    const std::string tone = writeTone(folder + "/tone.wav", 0.6, 0.5f, 22050, 2);
    // The last argument, 0.1 s, is below the tone's 0.6 s, so the sound is streamed instead of
    // being loaded whole.
    const SWaveCapture out = runSoundEngine(
        folder,
        [&](sound::CSoundEngine& engine, CRecordingLogger& log)
        {
            sound::ISound* once = engine.play2D(tone.c_str(), false, false, true);
            // Leaves about 0.3 s of silence after the 0.6 s tone, which separates the two sounds
            // in the recording.
            sleepSeconds(0.9);
            log.Lines.push_back("finished " + std::to_string(once->isFinished()));
            once->drop();
            engine.play3D(tone.c_str(), {0, 0, 0}, true, false, false);
            sleepSeconds(1.5);
        },
        "wave", 0.1f);
    EXPECT_EQ(out.Log, std::vector<std::string>{"finished 1"});
    const double first = out.firstAbove(Heard);
    // A search from 0.7 s starts inside that silence and finds the looped sound.
    const double second = out.firstAbove(Heard, first + 0.7);
    ASSERT_GE(first, 0);
    ASSERT_GT(second, 0);
    // A 440 Hz tone never stays quiet for a millisecond: no buffer ran dry.
    const auto longestQuiet = [&](double from, double to)
    {
        size_t longest = 0, run = 0;
        for (size_t i = size_t(from * out.Rate); i < size_t(to * out.Rate); ++i)
        {
            // One channel is enough, as writeTone puts the same samples in both. A single loud
            // sample ends the quiet run.
            run = std::fabs(out.Left[i]) < Heard ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return double(longest) / out.Rate;
    };
    // Stops at 0.55 s so that the tone's own end at 0.6 s does not count as a gap.
    EXPECT_LT(longestQuiet(first, first + 0.55), 0.001);
    EXPECT_LT(out.peak(first + 0.65, second - 0.05), Heard);
    // 1.4 s takes in the loop's joins at 0.6 and 1.2 s and stays within the 1.5 s the body waits.
    // The tone holds 0.6 * 440 = 264 whole cycles, so a join is as smooth as the rest.
    EXPECT_LT(longestQuiet(second, second + 1.4), 0.001);
}

TEST(SoundEngineTest, StreamsPlayWhatTheirProducerQueues)
{
    const std::string folder = soundTestFolder("producer");
    const SWaveCapture out = runSoundEngine(
        folder,
        [&](sound::CSoundEngine& engine, CRecordingLogger& log)
        {
            sound::ISoundStream* stream = engine.createSoundStream(22050, 1);
            // 2205 samples at 22050 Hz make a block of 0.1 s.
            std::vector<s16> block(2205);
            for (size_t i = 0; i < block.size(); ++i)
                block[i] = s16(16000 * std::sin(2 * M_PI * 441.0 * double(i) / 22050));
            u32 accepted = 0;
            // Filled before the stream is unpaused, so playback frees no room and the count is
            // exact: ten blocks, or 1 s, until one is refused.
            while (stream->queueSamples(block.data(), u32(block.size())))
                ++accepted;
            log.Lines.push_back("accepted " + std::to_string(accepted));
            stream->setIsPaused(false);
            sleepSeconds(0.5);
            // The wide range allows for inexact sleeps and for the delay before the first buffer
            // plays.
            const double played = stream->getPlayedSeconds();
            log.Lines.push_back("played about half a second " +
                                std::to_string(played > 0.35 && played < 0.65));
            // Ends the input but not the sound: what is queued plays on, while new samples are
            // refused.
            stream->endOfInput();
            log.Lines.push_back("refused after the end " +
                                std::to_string(!stream->queueSamples(block.data(), 10)));
            // With the 0.5 s before, this exceeds the queued second, so the stream has time to
            // finish.
            sleepSeconds(0.8);
            log.Lines.push_back("finished " + std::to_string(stream->isFinished()));
            stream->drop();
        });
    EXPECT_EQ(out.Log, (std::vector<std::string>{"accepted 10", "played about half a second 1",
                                                 "refused after the end 1", "finished 1"}));
    const double start = out.firstAbove(Heard);
    // The sound lasts as long as the ten accepted blocks; a lost or repeated block would shift
    // this by 0.1 s, twice the tolerance.
    EXPECT_NEAR(out.lastAbove(Heard) - start, 1.0, 0.05);
}

TEST(SoundEngineTest, WithoutAudioDeviceSoundsPlaySilentlyAndStillFinish)
{
    const std::string folder = soundTestFolder("silent");
    const std::string tone = writeTone(folder + "/tone.wav", 0.2, 0.5f);
    // No driver of that list can open here, as on a machine without audio.
    const SWaveCapture out = runSoundEngine(
        folder,
        [&](sound::CSoundEngine& engine, CRecordingLogger& log)
        {
            log.Lines.push_back("silent " + std::to_string(engine.isSilent()));
            sound::ISound* s = engine.play3D(tone.c_str(), {1, 2, 3}, false, false, true);
            sound::ISound* looped = engine.play2D(tone.c_str(), true, false, true);
            // Longer than the 0.2 s tone, so the plain sound must finish by the clock although
            // nothing is heard, while the looped one must not.
            sleepSeconds(0.5);
            log.Lines.push_back("finished " + std::to_string(s && s->isFinished()) + " " +
                                std::to_string(looped && looped->isFinished()));
            s->drop();
            looped->drop();
        },
        "oss");
    // Checked first because the lines below are read by index. The engine's notice comes first, as
    // it is logged while the engine is created, before the body runs.
    ASSERT_EQ(out.Log.size(), 3u);
    EXPECT_NE(out.Log[0].find("no audio output device; sounds play silently"), std::string::npos);
    EXPECT_EQ(out.Log[1], "silent 1");
    EXPECT_EQ(out.Log[2], "finished 1 0");
}
