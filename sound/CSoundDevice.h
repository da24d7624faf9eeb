#pragma once

#include <irrlicht.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace irr
{
namespace sound
{

class CSound;

//! One OpenAL output with its context, and the thread that keeps its streams fed. Without
//! an audio device the output is a loopback device whose mixed samples the thread renders
//! and discards in real time, so sounds play, end and loop exactly as they would aloud.
//! Every OpenAL call on it is made under its lock, with its context current on the thread.
class CSoundDevice : public IReferenceCounted
{
public:
    //! The default output, else a silent one (said once on the logger); null only when
    //! OpenAL cannot mix at all (said too).
    static CSoundDevice* open(ILogger* logger);

    //! open() in three steps, for opening on another thread: quietening what OpenAL prints
    //! while it probes (it sets an environment variable, so it belongs to the thread that
    //! owns the environment), loading OpenAL and opening (on any thread), and saying what
    //! came of it.
    static void quietenProbing();
    //! Leaves no context current on the calling thread.
    static CSoundDevice* openQuietly();
    static void reportOpened(const CSoundDevice* device, ILogger* logger);
    ~CSoundDevice() override;

    bool isSilent() const { return Silent; }

    //! Holds the device's lock with its context current on this thread.
    class SLock
    {
    public:
        explicit SLock(const CSoundDevice* device);

    private:
        std::unique_lock<std::recursive_mutex> Lock;
    };

    //! Sounds the thread services every few milliseconds while they live.
    void addLiveSound(CSound* sound);
    void removeLiveSound(CSound* sound);

private:
    CSoundDevice(ALCdevice_struct* device, ALCcontext_struct* context, bool silent);
    void serviceLoop();
    void renderSilently();

    ALCdevice_struct* Device;
    ALCcontext_struct* Context;
    bool Silent;
    mutable std::recursive_mutex Mutex;
    std::condition_variable_any Wake;
    bool Quit = false;
    std::vector<CSound*> LiveSounds;
    std::chrono::steady_clock::time_point LastRender;
    std::vector<s16> Scratch;
    std::thread Worker;
};

} // namespace sound
} // namespace irr
