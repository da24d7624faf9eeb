/*
 * Describes the calling thread's current GLX context in a plain struct and copies framebuffer
 * pixels into a texture. The copy checks nothing, so a context must be current when it is called.
 */
#include "platform/OpenGLContext.h"

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

namespace irr
{
namespace platform
{

bool getCurrentGLXContext(SGLXContext& context)
{
    Display* display = glXGetCurrentDisplay();
    const GLXContext current = glXGetCurrentContext();
    if (!display || !current)
        return false;
    int configId = 0;
    int screen = DefaultScreen(display);
    if (glXQueryContext(display, current, GLX_FBCONFIG_ID, &configId) != Success)
        return false;
    glXQueryContext(display, current, GLX_SCREEN, &screen);
    // The context yields only the configuration's number; choosing by that id finds the matching
    // GLXFBConfig handle.
    const int attributes[] = {GLX_FBCONFIG_ID, configId, None};
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, screen, attributes, &count);
    if (!configs || count < 1)
        return false;
    context.Display = display;
    context.Drawable = glXGetCurrentDrawable();
    context.Context = current;
    context.FBConfig = configs[0];
    // Frees only the array; the handle taken from it stays valid.
    XFree(configs);
    // "major.minor", then whatever the driver adds.
    if (const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION)))
        std::sscanf(version, "%u.%u", &context.MajorVersion, &context.MinorVersion);
    if (XVisualInfo* visual = glXGetVisualFromFBConfig(display, GLXFBConfig(context.FBConfig)))
    {
        context.VisualId = u32(visual->visualid);
        XFree(visual);
    }
    // A configuration without an X visual leaves VisualId at 0 in a fresh struct and counts as
    // failure, although the other fields are filled by then.
    return context.VisualId != 0;
}

void copyFramebufferToTexture(u32 texture, const core::recti& area)
{
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Writes into existing storage of mip level 0, so the texture must already be at least as
    // large as the area.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, area.UpperLeftCorner.X, area.UpperLeftCorner.Y,
                        area.getWidth(), area.getHeight());
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
}

} // namespace platform
} // namespace irr
