#pragma once

#include <irrlicht.h>

#include <functional>

namespace irr
{

//! Makes a device from creation parameters; createDeviceEx in the player.
using DeviceFactory = std::function<IrrlichtDevice*(const SIrrlichtCreationParameters&)>;

//! Creates the device as asked. When that fails and fallBack is set, up to three rounds
//! follow, each trying Direct3D 8 and then OpenGL: the first as asked, the second also
//! windowed, the third also without stencil buffer. The first device made is returned.
IrrlichtDevice* createDeviceWithFallback(SIrrlichtCreationParameters parameters, bool fallBack,
                                         const DeviceFactory& factory);

//! The player's device factory on the desktop: full screen is a window at the desktop's
//! size that the window manager is asked to show full screen, never a video mode switch
//! (which needs an X extension and takes the whole display from the user). Everything
//! else is createDeviceEx.
IrrlichtDevice* createDesktopDevice(const SIrrlichtCreationParameters& parameters);

} // namespace irr
