// Textures made with processor-built mip-map levels, drawn minified with OpenGL (under Xvfb):
// a one-pixel checkerboard must come out as the average of its two colours, not alias to
// one of them.

#include "engine/TarnoTextures.h"

#include "tests/support/CPictureTest.h"
#include "tests/support/ClipSpaceQuad.h"
#include "tests/support/PictureDifference.h"

#include <unistd.h>

#include <string>

using namespace irr;
using namespace irr::video;

namespace
{

const SColor DarkRed(255, 128, 0, 0);        // red and black averaged
const SColor LightGreen(255, 128, 255, 128); // green and white averaged

//! Left half a checkerboard of red and black, right half one of green and white.
IImage* makeCheckerboard(IVideoDriver* driver, ECOLOR_FORMAT format, u32 width, u32 height)
{
    IImage* image = driver->createImage(format, core::dimension2du(width, height));
    for (u32 y = 0; y < height; ++y)
        for (u32 x = 0; x < width; ++x)
        {
            const bool on = (x + y) % 2 == 0;
            const bool left = x < width / 2;
            image->setPixel(x, y,
                            left ? SColor(255, on ? 255 : 0, 0, 0)
                                 : (on ? SColor(255, 0, 255, 0) : SColor(255, 255, 255, 255)));
        }
    return image;
}

//! Draws the texture on a 16 x 16 pixel square whose left edge is at column left.
void drawSquare(IVideoDriver* driver, ITexture* texture, s32 left)
{
    SMaterial material;
    material.Lighting = false;
    material.BackfaceCulling = false;
    material.setTexture(0, texture);
    const SColor white(255, 255, 255, 255);
    drawClipSpaceQuad(driver, material, left / 32.f - 1, -0.25f, (left + 16) / 32.f - 1, 0.25f,
                      white, white);
}

const s32 ColorTolerance = 24;

class MipMapPicture : public CPictureTest
{
protected:
    MipMapPicture() : CPictureTest(core::dimension2du(64, 64)) {}
};

} // namespace

TEST_F(MipMapPicture, MinifiedCheckerboardsShowTheirAverage)
{
    // An even square image added directly, and an odd, non-square 24-bit one read from a file.
    IImage* square = makeCheckerboard(Driver, ECF_A8R8G8B8, 64, 64);
    ITexture* added = addTextureWithMipMaps(Driver, "checker-square", square);
    square->drop();
    const std::string file = "/tmp/mipmap-picture-" + std::to_string(getpid()) + ".png";
    IImage* odd = makeCheckerboard(Driver, ECF_R8G8B8, 63, 21);
    ASSERT_TRUE(Driver->writeImageToFile(odd, file.c_str()));
    odd->drop();
    ITexture* loaded = getTextureWithMipMaps(Device, file.c_str());
    unlink(file.c_str());
    ASSERT_TRUE(added && loaded);
    EXPECT_TRUE(added->hasMipMaps() && loaded->hasMipMaps());
    // Made once: the driver's own look-up by file name finds it.
    EXPECT_EQ(Driver->getTexture(file.c_str()), loaded);
    EXPECT_EQ(getTextureWithMipMaps(Device, file.c_str()), loaded);

    Device->run();
    Driver->beginScene(true, true, SColor(255, 0, 0, 255));
    useClipSpace(Driver);
    drawSquare(Driver, added, 8);
    drawSquare(Driver, loaded, 40);
    Driver->endScene();
    IImage* shot = Driver->createScreenShot();
    ASSERT_NE(shot, nullptr);
    for (s32 left : {8, 40})
        for (s32 y : {26, 32, 37})
        {
            SCOPED_TRACE(left);
            expectPixelNear(shot, left + 3, y, DarkRed, ColorTolerance);
            expectPixelNear(shot, left + 12, y, LightGreen, ColorTolerance);
        }
    shot->drop();
}

TEST_F(MipMapPicture, AMissingFileGivesNoTexture)
{
    EXPECT_EQ(getTextureWithMipMaps(Device, "/nonexistent/texture.png"), nullptr);
}
