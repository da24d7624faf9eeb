#pragma once

#include <irrlicht.h>

namespace irr
{
namespace platform
{

//! Whether the address is an http or https URL (the scheme compared without case).
bool isWebUrl(const c8* url);

//! Starts xdg-open on the address as its one argument (no shell, so the address cannot
//! change the command) and returns without waiting for it; false when it cannot be started.
bool openInDesktopBrowser(const c8* url);

} // namespace platform
} // namespace irr
