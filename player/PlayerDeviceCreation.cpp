/*
 * Creates the engine device: one function retries with other settings through a given factory, and
 * the other has the shape of such a factory and turns a full-screen request into a desktop-sized
 * window.
 */
#include "player/PlayerDeviceCreation.h"

#include "platform/X11Window.h"

namespace irr
{

IrrlichtDevice* createDeviceWithFallback(SIrrlichtCreationParameters parameters, bool fallBack,
                                         const DeviceFactory& factory)
{
    IrrlichtDevice* device = factory(parameters);
    if (device || !fallBack)
        return device;

    // The parameters are this function's own copy, and changes carry over from round to round, so
    // the last round is windowed too.
    for (int round = 0; round < 3; ++round)
    {
        if (round == 1)
            parameters.Fullscreen = false;
        if (round == 2)
            parameters.Stencilbuffer = false;
        for (video::E_DRIVER_TYPE driver : {video::EDT_DIRECT3D8, video::EDT_OPENGL})
        {
            parameters.DriverType = driver;
            if ((device = factory(parameters)))
                return device;
        }
    }
    return nullptr;
}

IrrlichtDevice* createDesktopDevice(const SIrrlichtCreationParameters& parameters)
{
    if (!parameters.Fullscreen || parameters.DriverType == video::EDT_NULL)
        return createDeviceEx(parameters);
    SIrrlichtCreationParameters windowed = parameters;
    windowed.Fullscreen = false;
    const core::dimension2du desktop = platform::getDesktopResolution();
    // Without a usable desktop size, the requested window size stays.
    if (desktop.Width > 0 && desktop.Height > 0)
        windowed.WindowSize = desktop;
    IrrlichtDevice* device = createDeviceEx(windowed);
    // The request needs an existing window, so it follows creation.
    if (device)
        platform::requestFullScreen(device->getVideoDriver()->getExposedVideoData());
    return device;
}

} // namespace irr
