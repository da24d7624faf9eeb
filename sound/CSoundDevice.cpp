#include "sound/CSoundDevice.h"

#include "platform/SharedLibrary.h"
#include "sound/COpenALFunctions.h"
#include "sound/CSound.h"

#include <algorithm>
#include <cstdlib>

namespace irr
{
namespace sound
{
namespace
{

// The silent output's format; its samples are thrown away.
const ALCint SilentRate = 44100;
const u32 SilentChannels = 2;
// How often streams are refilled and finished sounds noticed.
const std::chrono::milliseconds ServicePeriod(10);
// The longest stretch rendered at once when the thread was held up.
const std::chrono::milliseconds LongestSilentRender(250);

void log(ILogger* logger, const c8* text, ELOG_LEVEL level)
{
    if (logger)
        logger->log(text, level);
}

// libasound's error handler, declared here: its header is not needed for one call.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

//! ALSA's part of quietening the probing: its library prints failed probes itself.
void quietenAlsa()
{
    core::stringc failure;
    void* alsa = platform::openSharedLibrary("libasound.so.2", failure);
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto* setHandler = reinterpret_cast<SetHandler>(
            platform::findSharedLibrarySymbol(alsa, "snd_lib_error_set_handler", failure)))
        setHandler(&ignoreAlsaError);
}

ALCdevice* openSilentDevice()
{
    if (!al().alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return nullptr;
    return al().alcLoopbackOpenDeviceSOFT(nullptr);
}

ALCcontext* createContext(ALCdevice* device, bool silent)
{
    const ALCint loopbackFormat[] = {
        ALC_FREQUENCY,  SilentRate, ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
        ALC_SHORT_SOFT, 0};
    return al().alcCreateContext(device, silent ? loopbackFormat : nullptr);
}

} // namespace

CSoundDevice* CSoundDevice::open(ILogger* logger)
{
    quietenProbing();
    CSoundDevice* device = openQuietly();
    reportOpened(device, logger);
    return device;
}

//! OpenAL Soft tries ALSA among its outputs, and both print every failed probe of a machine
//! without a sound card on standard error; what came of it reaches the log as one line. An
//! OpenAL log level the user set stays. ALSA's handler is set by openQuietly(), on the
//! thread that loads ALSA with OpenAL.
void CSoundDevice::quietenProbing()
{
    setenv("ALSOFT_LOGLEVEL", "0", 0);
}

CSoundDevice* CSoundDevice::openQuietly()
{
    if (!COpenALFunctions::get())
        return nullptr;
    quietenAlsa();
    bool silent = false;
    ALCdevice* device = al().alcOpenDevice(nullptr);
    if (!device)
    {
        silent = true;
        device = openSilentDevice();
    }
    ALCcontext* context = device ? createContext(device, silent) : nullptr;
    if (context)
    {
        CSoundDevice* opened = new CSoundDevice(device, context, silent);
        // The constructor made the context current here; a thread that ends with a context
        // current leaves OpenAL a reference it warns about.
        al().alcSetThreadContext(nullptr);
        return opened;
    }
    if (device)
        al().alcCloseDevice(device);
    return nullptr;
}

void CSoundDevice::reportOpened(const CSoundDevice* device, ILogger* logger)
{
    if (!device && !COpenALFunctions::getFailure().empty())
        log(logger,
            (core::stringc("Sound: OpenAL could not be loaded (") + COpenALFunctions::getFailure() +
             "); the player runs without sound")
                .c_str(),
            ELL_ERROR);
    else if (!device)
        log(logger, "Sound: OpenAL could not open any output; the player runs without sound",
            ELL_ERROR);
    else if (device->isSilent())
        log(logger, "Sound: no audio output device; sounds play silently", ELL_WARNING);
}

CSoundDevice::CSoundDevice(ALCdevice* device, ALCcontext* context, bool silent)
    : Device(device), Context(context), Silent(silent), LastRender(std::chrono::steady_clock::now())
{
    {
        SLock lock(this);
        // Distances work as minimum and maximum distance: full volume inside the minimum,
        // no further fall beyond the maximum.
        al().alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    }
    Worker = std::thread(&CSoundDevice::serviceLoop, this);
}

CSoundDevice::~CSoundDevice()
{
    {
        std::lock_guard<std::recursive_mutex> lock(Mutex);
        Quit = true;
    }
    Wake.notify_all();
    Worker.join();
    al().alcSetThreadContext(nullptr);
    if (al().alcGetCurrentContext() == Context)
        al().alcMakeContextCurrent(nullptr);
    al().alcDestroyContext(Context);
    al().alcCloseDevice(Device);
}

CSoundDevice::SLock::SLock(const CSoundDevice* device) : Lock(device->Mutex)
{
    if (al().alcGetThreadContext() != device->Context)
        al().alcSetThreadContext(device->Context);
}

void CSoundDevice::addLiveSound(CSound* sound)
{
    SLock lock(this);
    LiveSounds.push_back(sound);
}

void CSoundDevice::removeLiveSound(CSound* sound)
{
    SLock lock(this);
    LiveSounds.erase(std::remove(LiveSounds.begin(), LiveSounds.end(), sound), LiveSounds.end());
}

void CSoundDevice::serviceLoop()
{
    al().alcSetThreadContext(Context);
    std::unique_lock<std::recursive_mutex> lock(Mutex);
    while (!Quit)
    {
        if (Silent)
            renderSilently();
        for (CSound* sound : LiveSounds)
            sound->service();
        Wake.wait_for(lock, ServicePeriod);
    }
    lock.unlock();
    al().alcSetThreadContext(nullptr);
}

void CSoundDevice::renderSilently()
{
    const auto now = std::chrono::steady_clock::now();
    const auto elapsed =
        std::min<std::chrono::steady_clock::duration>(now - LastRender, LongestSilentRender);
    const u64 frames = u64(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count()) *
                       SilentRate / 1000000;
    if (frames == 0)
        return;
    LastRender = now;
    Scratch.resize(frames * SilentChannels);
    al().alcRenderSamplesSOFT(Device, Scratch.data(), ALCsizei(frames));
}

} // namespace sound
} // namespace irr
