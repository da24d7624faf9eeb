/*
 * Opens the X display that DISPLAY names and closes it in the destructor; a repeated open keeps
 * the connection it already has.
 */
#include "platform/CX11DisplayConnection.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace irr
{
namespace platform
{

CX11DisplayConnection::~CX11DisplayConnection()
{
    if (Display)
        XCloseDisplay(static_cast<::Display*>(Display));
}

bool CX11DisplayConnection::open(core::stringc& reason)
{
    if (Display)
        return true;
    const c8* name = std::getenv("DISPLAY");
    if (!name || !*name)
    {
        reason = "no X display (DISPLAY is not set)";
        return false;
    }
    Display = XOpenDisplay(name);
    // XOpenDisplay returns null on failure, so a later call may try again.
    if (!Display)
        reason = core::stringc("cannot open the X display ") + name;
    return Display != nullptr;
}

} // namespace platform
} // namespace irr
