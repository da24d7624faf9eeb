#include "player/PlayerDeviceCreation.h"

namespace irr
{

IrrlichtDevice* createDeviceWithFallback(SIrrlichtCreationParameters parameters, bool fallBack,
                                         const DeviceFactory& factory)
{
    IrrlichtDevice* device = factory(parameters);
    if (device || !fallBack)
        return device;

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

} // namespace irr
