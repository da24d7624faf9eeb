#pragma once

#include <future>

namespace irr
{
class ILogger;

namespace sound
{

class CSoundDevice;

//! Opens the sound output on a thread of its own while the caller goes on: OpenAL probing
//! for an output takes about as long as drawing a frame, and the player draws its loading
//! screen meanwhile.
class CSoundDeviceOpener
{
public:
    //! Starts opening.
    CSoundDeviceOpener();
    //! Waits for the opening; an output nobody took is closed.
    ~CSoundDeviceOpener();
    CSoundDeviceOpener(const CSoundDeviceOpener&) = delete;
    CSoundDeviceOpener& operator=(const CSoundDeviceOpener&) = delete;

    //! Waits for the opening and hands the output over (the caller drops it), saying on
    //! logger what CSoundDevice::open() says; null as there, and on every later call.
    CSoundDevice* take(ILogger* logger);

private:
    std::future<CSoundDevice*> Opening;
};

} // namespace sound
} // namespace irr
