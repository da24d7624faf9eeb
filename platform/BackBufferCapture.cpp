/*
 * Reads the frame from the OpenGL back buffer into a new 32-bit engine image, flipping it upright
 * on the way, and leaves every other driver to its own screenshot.
 */
#include "platform/BackBufferCapture.h"

#include <GL/gl.h>

#include <cstring>
#include <vector>

namespace irr
{
namespace platform
{

video::IImage* captureBackBuffer(video::IVideoDriver* driver)
{
    if (driver->getDriverType() != video::EDT_OPENGL)
        return driver->createScreenShot();
    const core::dimension2du size = driver->getScreenSize();
    if (!size.Width || !size.Height)
        return nullptr;
    const u32 pitch = size.Width * 4;
    std::vector<u8> rows(pitch * size.Height);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, GLsizei(size.Width), GLsizei(size.Height), GL_BGRA, GL_UNSIGNED_BYTE,
                 rows.data());
    if (glGetError() != GL_NO_ERROR)
        return nullptr;
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, size);
    // GL rows run bottom to top.
    u8* pixels = static_cast<u8*>(image->lock());
    // With a height of 600, image row 0 takes buffer row 599. Rows are copied singly because the
    // image's pitch may differ from the tightly packed width * 4.
    for (u32 y = 0; y < size.Height; ++y)
        std::memcpy(pixels + y * image->getPitch(), &rows[(size.Height - 1 - y) * pitch], pitch);
    image->unlock();
    return image;
}

} // namespace platform
} // namespace irr
