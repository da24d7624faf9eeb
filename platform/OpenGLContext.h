#pragma once

#include <irrlicht.h>

namespace irr
{
namespace platform
{

//! The current GLX context and what another library needs to draw with it: its X
//! display, drawable, frame-buffer configuration, visual and OpenGL version.
struct SGLXContext
{
    void* Display = nullptr;
    unsigned long Drawable = 0;
    void* Context = nullptr;
    void* FBConfig = nullptr;
    u32 VisualId = 0;
    u32 MajorVersion = 0;
    u32 MinorVersion = 0;
};

//! The calling thread's current GLX context; false when there is none.
bool getCurrentGLXContext(SGLXContext& context);

//! Copies a rectangle of the framebuffer being read (lower left origin) into the lower
//! left of a 2D texture, leaving the texture binding as it was.
void copyFramebufferToTexture(u32 texture, const core::recti& area);

} // namespace platform
} // namespace irr
