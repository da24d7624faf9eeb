#include "sound/CSoundDeviceOpener.h"

#include "sound/CSoundDevice.h"

namespace irr
{
namespace sound
{

CSoundDeviceOpener::CSoundDeviceOpener()
{
    CSoundDevice::quietenProbing();
    // Opened by take() itself when no thread can be started.
    Opening = std::async(std::launch::async | std::launch::deferred, &CSoundDevice::openQuietly);
}

CSoundDeviceOpener::~CSoundDeviceOpener()
{
    if (!Opening.valid())
        return;
    if (CSoundDevice* unused = Opening.get())
        unused->drop();
}

CSoundDevice* CSoundDeviceOpener::take(ILogger* logger)
{
    if (!Opening.valid())
        return nullptr;
    CSoundDevice* device = Opening.get();
    CSoundDevice::reportOpened(device, logger);
    return device;
}

} // namespace sound
} // namespace irr
