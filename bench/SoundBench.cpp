// Two measures of the sound engine on OpenAL Soft's null output.
//
// soundFrameRatio: a frame's work for 32 playing looped 3D sounds (the listener moved, every
// sound moved, finished sounds let go) through our engine and handles, against OpenAL Soft
// alone doing the same to 32 sources playing the same buffer. Frames are 16 ms apart in
// real time, so the process time includes the mixers and our streaming thread. Episodes
// alternate which goes first; "ratio" is ours over bare, for the main thread's time and for
// the whole process's CPU time.
//
// firstSampleRatio: from the play call of an embedded 30 s Ogg Vorbis to the moment its first
// samples are queued and its source plays, streamed (our default) against decoded whole.
// Each measure uses a fresh engine, so no decoded buffer is reused.

#include "sound/CSoundEngine.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

using namespace irr;

namespace
{

using Clock = std::chrono::steady_clock;
const int SoundCount = 32;
const int EpisodeFrames = 60;
const std::chrono::milliseconds FrameInterval(16);
const int ToneRate = 44100;

// Both cases play on OpenAL Soft's null output, whatever the machine has.
const bool NullOutput = (setenv("ALSOFT_DRIVERS", "null", 1), true);

// CPU time used by all threads of the process together. Sleeping adds nothing, and two busy
// threads can add more than the wall clock does.
double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// A 440 Hz sine at 12000 of the 32767 a 16-bit sample can hold. One second is 44,100 samples and
// exactly 440 periods, so a loop of it joins without a jump.
std::vector<s16> toneSamples(double seconds)
{
    std::vector<s16> samples(size_t(seconds * ToneRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = s16(12000 * std::sin(2 * M_PI * 440.0 * double(i) / ToneRate));
    return samples;
}

// A mono 16-bit WAV file in memory.
std::vector<u8> wavBytes(const std::vector<s16>& samples)
{
    // Two bytes per sample; one second of tone gives 88,200.
    const u32 dataSize = u32(samples.size() * 2);
    std::vector<u8> bytes(44 + dataSize);
    // memcpy writes the fields at any byte offset without depending on the vector's alignment.
    auto put32 = [&](size_t at, u32 v) { std::memcpy(&bytes[at], &v, 4); };
    auto put16 = [&](size_t at, u16 v) { std::memcpy(&bytes[at], &v, 2); };
    std::memcpy(&bytes[0], "RIFF", 4);
    // The RIFF size leaves out the first eight bytes, so it is the 44-byte header less 8, plus the
    // data: 88,236 for one second.
    put32(4, 36 + dataSize);
    std::memcpy(&bytes[8], "WAVEfmt ", 8);
    put32(16, 16);
    // Format 1 is uncompressed PCM, followed by one channel.
    put16(20, 1);
    put16(22, 1);
    put32(24, ToneRate);
    // Bytes per second, then bytes per sample frame and bits per sample. They must agree with each
    // other: 44,100 * 2 and 16 / 8 * 1 channel.
    put32(28, ToneRate * 2);
    put16(32, 2);
    put16(34, 16);
    std::memcpy(&bytes[36], "data", 4);
    put32(40, dataSize);
    std::memcpy(&bytes[44], samples.data(), dataSize);
    return bytes;
}

core::vector3df orbit(int sound, int frame)
{
    const f32 angle = f32(sound) * 0.2f + f32(frame) * 0.05f;
    return {20 * std::cos(angle), f32(sound % 4), 20 * std::sin(angle)};
}

struct SEpisodeTime
{
    // Wall time spent inside the frame callback on the calling thread, without the sleep between
    // frames.
    double MainSeconds = 0;
    // CPU time of all threads over the whole episode, including what they do while the main thread
    // sleeps.
    double ProcessSeconds = 0;
};

// Runs frames 16 ms apart; frame(n) is the timed work of frame n.
template <typename Frame> SEpisodeTime episode(Frame frame)
{
    SEpisodeTime time;
    // Taken here, after the caller's set-up, so opening devices and starting sounds is not
    // counted; only what background threads still do afterwards is.
    const double processStart = processSeconds();
    for (int n = 0; n < EpisodeFrames; ++n)
    {
        const auto start = Clock::now();
        frame(n);
        time.MainSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        // The deadline counts from this frame's start, so the sleep shrinks as the work grows. A
        // frame longer than 16 ms does not sleep and the next one starts late, without catching
        // up.
        std::this_thread::sleep_until(start + FrameInterval);
    }
    time.ProcessSeconds = processSeconds() - processStart;
    return time;
}

// Plays the tone on a fresh engine. The wav bytes stay with the caller and outlive the engine,
// which is dropped before returning.
SEpisodeTime ourEpisode(const std::vector<u8>& wav)
{
    // Creation, registration and the play calls happen outside the timed episode, as the matching
    // steps do in bareEpisode.
    sound::CSoundEngine* engine = sound::CSoundEngine::create(nullptr);
    engine->addSoundSourceFromMemory(wav.data(), u32(wav.size()), "tone.wav");
    std::vector<sound::ISound*> sounds;
    for (int i = 0; i < SoundCount; ++i)
        sounds.push_back(engine->play3D("tone.wav", orbit(i, 0), true, false, true));
    const SEpisodeTime time = episode(
        [&](int n)
        {
            // The finished test stands opposite the source state query in bareEpisode, so both
            // sides ask before they move a sound.
            for (int i = 0; i < SoundCount; ++i)
                if (!sounds[i]->isFinished())
                    sounds[i]->setPosition(orbit(i, n));
            engine->setListenerPosition({0, 0, f32(n)}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0});
        });
    // play3D was asked to return handles, and each one is a reference to give back before the
    // engine goes.
    for (sound::ISound* sound : sounds)
        sound->drop();
    engine->drop();
    return time;
}

// The same episode in plain OpenAL calls, with one buffer shared by all sources. Only the set-up
// and teardown around episode differ in form; neither is timed.
SEpisodeTime bareEpisode(const std::vector<s16>& samples)
{
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = alcCreateContext(device, nullptr);
    // Makes the context current for this thread alone, through OpenAL Soft's thread-local context
    // extension, leaving the process-wide context untouched.
    alcSetThreadContext(context);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    // The size is in bytes, hence twice the sample count. OpenAL copies the data, so the buffer
    // does not depend on the vector afterwards.
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), ALsizei(samples.size() * 2), ToneRate);
    ALuint sources[SoundCount];
    alGenSources(SoundCount, sources);
    for (int i = 0; i < SoundCount; ++i)
    {
        const core::vector3df at = orbit(i, 0);
        alSourcei(sources[i], AL_BUFFER, ALint(buffer));
        alSourcei(sources[i], AL_LOOPING, AL_TRUE);
        // OpenAL is right-handed while Irrlicht's coordinates are left-handed, so z changes sign
        // here and for the listener.
        alSource3f(sources[i], AL_POSITION, at.X, at.Y, -at.Z);
        alSourcePlay(sources[i]);
    }
    const SEpisodeTime time = episode(
        [&](int n)
        {
            for (int i = 0; i < SoundCount; ++i)
            {
                ALint state = 0;
                alGetSourcei(sources[i], AL_SOURCE_STATE, &state);
                const core::vector3df at = orbit(i, n);
                if (state != AL_STOPPED)
                    alSource3f(sources[i], AL_POSITION, at.X, at.Y, -at.Z);
            }
            // The first three values are the viewing direction and the last three the up vector.
            // Looking along -z matches our episode's +z after the sign change.
            const ALfloat orientation[6] = {0, 0, -1, 0, 1, 0};
            alListener3f(AL_POSITION, 0, 0, -f32(n));
            alListenerfv(AL_ORIENTATION, orientation);
        });
    // Sources go first, since a buffer still attached to a source cannot be deleted. The context
    // must no longer be current when it is destroyed, and the device can close only after its
    // context is gone.
    alDeleteSources(SoundCount, sources);
    alDeleteBuffers(1, &buffer);
    alcSetThreadContext(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    return time;
}

void soundFrameRatio(benchmark::State& state)
{
    // Both sides play the same samples, ours wrapped as a WAV file. They are made once, outside
    // the loop.
    const std::vector<s16> samples = toneSamples(1.0);
    const std::vector<u8> wav = wavBytes(samples);
    SEpisodeTime ours, bare;
    bool oursFirst = true;
    for (auto _ : state)
    {
        for (int turn = 0; turn < 2; ++turn)
        {
            // The comparison is true for our side in either order: with oursFirst set, turn 0 is
            // ours and turn 1 bare; without it, turn 0 is bare and turn 1 ours. The sum below must
            // use the same test so that each time lands on its own side.
            const SEpisodeTime t =
                (turn == 0) == oursFirst ? ourEpisode(wav) : bareEpisode(samples);
            SEpisodeTime& sum = (turn == 0) == oursFirst ? ours : bare;
            sum.MainSeconds += t.MainSeconds;
            sum.ProcessSeconds += t.ProcessSeconds;
        }
        oursFirst = !oursFirst;
    }
    // Each iteration runs one episode per side, so 4 iterations of 60 frames give 240 frames to
    // divide by for each.
    const double frames = double(state.iterations()) * EpisodeFrames;
    state.counters["ours_main_us_per_frame"] = ours.MainSeconds * 1e6 / frames;
    state.counters["bare_main_us_per_frame"] = bare.MainSeconds * 1e6 / frames;
    state.counters["main_ratio"] = ours.MainSeconds / bare.MainSeconds;
    state.counters["ours_cpu_us_per_frame"] = ours.ProcessSeconds * 1e6 / frames;
    state.counters["bare_cpu_us_per_frame"] = bare.ProcessSeconds * 1e6 / frames;
    state.counters["cpu_ratio"] = ours.ProcessSeconds / bare.ProcessSeconds;
}

// 30 s of a tone as Ogg Vorbis in memory.
std::vector<u8> oggBytes()
{
    struct SMemory
    {
        std::vector<u8> Bytes;
        sf_count_t Pos = 0;
    } memory;
    // The callbacks are, in libsndfile's order, length, seek, read, write and tell. They capture
    // nothing, as plain function pointers must, and reach the buffer through the user pointer.
    SF_VIRTUAL_IO io = {[](void* user) -> sf_count_t
                        { return sf_count_t(static_cast<SMemory*>(user)->Bytes.size()); },
                        [](sf_count_t offset, int whence, void* user) -> sf_count_t
                        {
                            auto* m = static_cast<SMemory*>(user);
                            // Offsets count from the start, the current position or the end of the
                            // bytes, as fseek does.
                            m->Pos = whence == SEEK_SET   ? offset
                                     : whence == SEEK_CUR ? m->Pos + offset
                                                          : sf_count_t(m->Bytes.size()) + offset;
                            return m->Pos;
                        },
                        [](void*, sf_count_t, void*) -> sf_count_t { return 0; },
                        [](const void* data, sf_count_t count, void* user) -> sf_count_t
                        {
                            auto* m = static_cast<SMemory*>(user);
                            // Grows the buffer only when the write passes its end: 50 bytes at
                            // position 100 of 120 make it 150 long. A write after seeking back
                            // replaces bytes and keeps the length.
                            if (size_t(m->Pos + count) > m->Bytes.size())
                                m->Bytes.resize(size_t(m->Pos + count));
                            std::memcpy(m->Bytes.data() + m->Pos, data, size_t(count));
                            m->Pos += count;
                            return count;
                        },
                        [](void* user) -> sf_count_t { return static_cast<SMemory*>(user)->Pos; }};
    SF_INFO info = {};
    info.samplerate = ToneRate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    // The file keeps using memory through the user pointer until sf_close, so memory must outlive
    // it.
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &memory);
    const std::vector<s16> samples = toneSamples(30.0);
    sf_write_short(file, samples.data(), sf_count_t(samples.size()));
    // Closing writes out what the encoder still holds, so the bytes are complete only after this
    // call.
    sf_close(file);
    return memory.Bytes;
}

void firstSampleRatio(benchmark::State& state)
{
    const std::vector<u8> ogg = oggBytes();
    double streamed = 0, whole = 0;
    bool streamedFirst = true;
    for (auto _ : state)
    {
        for (int turn = 0; turn < 2; ++turn)
        {
            const bool streaming = (turn == 0) == streamedFirst;
            // The last argument is the length in seconds from which sounds are streamed. At 1e9
            // the 30 s file falls far below it and is decoded whole.
            sound::CSoundEngine* engine = sound::CSoundEngine::create(
                nullptr, nullptr, streaming ? sound::CSoundEngine::DefaultStreamSeconds : 1e9f);
            engine->addSoundSourceFromMemory(ogg.data(), u32(ogg.size()), "long.ogg");
            // The clock covers play2D alone; creating the engine and registering the source are
            // already done.
            const auto start = Clock::now();
            sound::ISound* sound = engine->play2D("long.ogg", false, false, true);
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            (streaming ? streamed : whole) += seconds;
            // play2D can return null, and the handle must be released before its engine.
            if (sound)
                sound->drop();
            engine->drop();
        }
        streamedFirst = !streamedFirst;
    }
    const double plays = double(state.iterations());
    state.counters["streamed_ms"] = streamed * 1e3 / plays;
    state.counters["whole_ms"] = whole * 1e3 / plays;
    // Below 1 means the streamed sound started sooner; 2 ms against 40 ms gives 0.05.
    state.counters["ratio"] = streamed / whole;
}

} // namespace

// An even count lets each side go first equally often. One iteration holds two episodes of 60 * 16
// ms, about 1.9 s, so four take nearly 8 s. Read the counters for the result, as the reported time
// includes set-up and sleeping.
BENCHMARK(soundFrameRatio)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(firstSampleRatio)->Unit(benchmark::kMillisecond)->Iterations(6);

BENCHMARK_MAIN();
