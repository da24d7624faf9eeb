#pragma once

#include <irrlicht.h>

namespace irr
{
namespace platform
{

//! The picture being drawn, read before the buffers are swapped. The engine's own
//! screenshot reads the front buffer, which software GL under a bare X server leaves
//! black, so OpenGL reads the back buffer itself. Null on failure; the caller drops it.
video::IImage* captureBackBuffer(video::IVideoDriver* driver);

} // namespace platform
} // namespace irr
