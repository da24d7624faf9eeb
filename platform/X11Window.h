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

//! Tells the desktop who the window belongs to: WM_CLASS (instance name and class),
//! WM_CLIENT_MACHINE and _NET_WM_PID. Does nothing without an X11 window.
void setWindowIdentity(const video::SExposedVideoData& data, const c8* instanceName,
                       const c8* className);

//! Sets the caption from UTF-8 text as _NET_WM_NAME and _NET_WM_ICON_NAME, and as WM_NAME and
//! WM_ICON_NAME for desktops that read only those, whatever the locale. Does nothing without
//! an X11 window.
void setWindowTitle(const video::SExposedVideoData& data, const c8* utf8Title);

//! Asks the window manager to show the window full screen (_NET_WM_STATE_FULLSCREEN),
//! both through the window's state property and the request to the root window.
void requestFullScreen(const video::SExposedVideoData& data);

} // namespace platform
} // namespace irr
