#pragma once

#include "sound/CSoundDeviceOpener.h"
#include "sound/CSoundEngine.h"
#include "tests/platform/CRecordingLogger.h"

#include <sndfile.h>

#include <irrlicht.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// What OpenAL Soft's wave output wrote, as floats per channel, and the engine's log with
// the notes the run made.
struct SWaveCapture
{
    int Rate = 0;
    std::vector<float> Left;
    std::vector<float> Right;
    std::vector<std::string> Log;

    // Largest magnitude of a channel between two times in seconds (to the end when to < 0).
    float peak(const std::vector<float>& channel, double from = 0, double to = -1) const
    {
        const size_t first = std::min(channel.size(), size_t(from * Rate));
        const size_t last = to < 0 ? channel.size() : std::min(channel.size(), size_t(to * Rate));
        float best = 0;
        for (size_t i = first; i < last; ++i)
            best = std::max(best, std::fabs(channel[i]));
        return best;
    }
    float peak(double from = 0, double to = -1) const
    {
        return std::max(peak(Left, from, to), peak(Right, from, to));
    }
    // Seconds from the start to the first sample above level at or after from; -1 if none.
    double firstAbove(float level, double from = 0) const
    {
        for (size_t i = size_t(from * Rate); i < Left.size(); ++i)
            if (std::fabs(Left[i]) > level || std::fabs(Right[i]) > level)
                return double(i) / Rate;
        return -1;
    }
    // Seconds from the start to the last sample above level; -1 if none.
    double lastAbove(float level) const
    {
        for (size_t i = Left.size(); i-- > 0;)
            if (std::fabs(Left[i]) > level || std::fabs(Right[i]) > level)
                return double(i) / Rate;
        return -1;
    }
    double seconds() const { return Rate ? double(Left.size()) / Rate : 0; }
    size_t countLog(const std::string& part) const
    {
        return size_t(std::count_if(Log.begin(), Log.end(),
                                    [&](const std::string& line)
                                    { return line.find(part) != std::string::npos; }));
    }
};

// A folder of its own for each test, under the build tree.
inline std::string soundTestFolder(const std::string& name)
{
    const std::string folder = std::string(QS_BINARY_DIR) + "/tests/sound/" + name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline void sleepSeconds(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

using FSoundRun = std::function<void(irr::sound::CSoundEngine& engine, CRecordingLogger& log)>;

// Runs body with a new engine in a child process whose OpenAL Soft writes its mix to a
// wave file in folder (or plays on the null output with drivers "null"), then reads the
// file back. OpenAL reads its configuration once per process, hence the child. With
// openedAhead the output is opened on another thread, as the player does.
inline SWaveCapture
runSoundEngine(const std::string& folder, const FSoundRun& body, const char* drivers = "wave",
               float streamSeconds = irr::sound::CSoundEngine::DefaultStreamSeconds,
               bool openedAhead = false)
{
    std::filesystem::create_directories(folder);
    const std::string wave = folder + "/output.wav";
    const std::string config = folder + "/alsoft.conf";
    const std::string logPath = folder + "/log.txt";
    std::ofstream(config) << "[general]\nchannels = stereo\nsample-type = int16\n"
                             "frequency = 44100\nhrtf = false\n[wave]\nfile = "
                          << wave << "\n";
    const pid_t child = fork();
    if (child == 0)
    {
        setenv("ALSOFT_CONF", config.c_str(), 1);
        setenv("ALSOFT_DRIVERS", drivers, 1);
        CRecordingLogger* logger = new CRecordingLogger();
        irr::sound::CSoundEngine* engine = nullptr;
        if (openedAhead)
        {
            irr::sound::CSoundDeviceOpener opener;
            engine = irr::sound::CSoundEngine::create(nullptr, opener, logger, streamSeconds);
        }
        else
            engine = irr::sound::CSoundEngine::create(nullptr, logger, streamSeconds);
        if (engine)
        {
            body(*engine, *logger);
            engine->drop();
        }
        else
            logger->Lines.push_back("no engine");
        std::ofstream out(logPath);
        for (const std::string& line : logger->Lines)
            out << line << "\n";
        out.close();
        logger->drop();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    SWaveCapture capture;
    std::ifstream in(logPath);
    for (std::string line; std::getline(in, line);)
        capture.Log.push_back(line);
    SF_INFO info = {};
    if (SNDFILE* file = sf_open(wave.c_str(), SFM_READ, &info))
    {
        std::vector<float> frames(size_t(info.frames) * info.channels);
        sf_readf_float(file, frames.data(), info.frames);
        sf_close(file);
        capture.Rate = info.samplerate;
        for (sf_count_t i = 0; i < info.frames; ++i)
        {
            capture.Left.push_back(frames[size_t(i * info.channels)]);
            capture.Right.push_back(frames[size_t(i * info.channels + (info.channels > 1))]);
        }
    }
    return capture;
}

// A mono sine tone of the given length and amplitude as a 16-bit WAV file.
inline std::string writeTone(const std::string& path, double seconds, float amplitude,
                             int rate = 44100, int channels = 1)
{
    SF_INFO info = {};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    const sf_count_t frames = sf_count_t(seconds * rate);
    std::vector<float> samples(size_t(frames) * channels);
    for (sf_count_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[size_t(i * channels + c)] =
                amplitude * float(std::sin(2 * M_PI * 440.0 * double(i) / rate));
    sf_writef_float(file, samples.data(), frames);
    sf_close(file);
    return path;
}

inline std::vector<char> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}
