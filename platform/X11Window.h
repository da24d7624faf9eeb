#pragma once

#include <irrlicht.h>

namespace irr
{
namespace platform
{

//! Gives the device's window the input focus when no window manager runs (a bare X
//! server such as Xvfb), where nobody else would and the window would never count as
//! active. Does nothing without an X11 window or when a window manager runs.
void focusWindowWithoutWindowManager(const video::SExposedVideoData& data);

//! Size of the default X screen; 0 by 0 without a display.
core::dimension2du getDesktopResolution();

//! Logical pixels per inch of the screen: the desktop's "Xft.dpi" resource, else 96 (the
//! density desktops and Windows assume when none is configured).
u32 getScreenPixelsPerInch();

//! Sets the window's icon (_NET_WM_ICON) from an image; false without an X11 window.
bool setWindowIcon(const video::SExposedVideoData& data, video::IImage* icon);

} // namespace platform
} // namespace irr
