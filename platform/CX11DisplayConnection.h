#pragma once

#include <irrlicht.h>

namespace irr
{
namespace platform
{

//! A connection to the X display that DISPLAY names, open from open() until the object
//! goes. Holding one while the engine opens its own connection costs one round trip; closing
//! it first costs more on a bare X server (Xvfb), which resets itself whenever its last
//! client leaves and keeps the next client waiting until the reset is done.
class CX11DisplayConnection
{
public:
    CX11DisplayConnection() = default;
    ~CX11DisplayConnection();
    CX11DisplayConnection(const CX11DisplayConnection&) = delete;
    CX11DisplayConnection& operator=(const CX11DisplayConnection&) = delete;

    //! Connects; false when there is no display to connect to, and then reason says why.
    bool open(core::stringc& reason);

private:
    //! The Xlib display, kept opaque so that users need not include Xlib.
    void* Display = nullptr;
};

} // namespace platform
} // namespace irr
