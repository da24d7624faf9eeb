#include "engine/TarnoMaterialTypes.h"

#include "tests/support/ClipSpaceQuad.h"
#include "tests/support/PictureDifference.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace irr;
using namespace irr::video;

namespace
{

ITexture* solidTexture(IVideoDriver* driver, const char* name, SColor color)
{
    IImage* image = driver->createImage(ECF_A8R8G8B8, core::dimension2du(2, 2));
    image->fill(color);
    ITexture* texture = driver->addTexture(name, image);
    image->drop();
    return texture;
}

//! A quad in clip space, left vertices with leftAlpha, right ones with rightAlpha.
void drawQuad(IVideoDriver* driver, const SMaterial& material, f32 x0, f32 y0, f32 x1, f32 y1,
              SColor color, u32 leftAlpha, u32 rightAlpha)
{
    SColor left = color;
    left.setAlpha(leftAlpha);
    SColor right = color;
    right.setAlpha(rightAlpha);
    drawClipSpaceQuad(driver, material, x0, y0, x1, y1, left, right);
}

const s32 ColorTolerance = 16;

} // namespace

TEST(MaterialTypes, GetTheirFixedIdsOnEveryDriver)
{
    for (E_DRIVER_TYPE type : {EDT_NULL, EDT_BURNINGSVIDEO, EDT_OPENGL})
    {
        SCOPED_TRACE(type);
        IrrlichtDevice* device = createDevice(type, core::dimension2du(64, 64));
        if (!device)
            continue; // no display for the windowed drivers
        IVideoDriver* driver = device->getVideoDriver();
        EXPECT_TRUE(registerTarnoMaterialTypes(device));
        EXPECT_EQ(driver->getMaterialRendererCount(), 26u);
        EXPECT_STREQ(driver->getMaterialRendererName(EMT_TARNO_TEXTURE_VERTEX_ALPHA),
                     "tarno_texture_vertex_alpha");
        EXPECT_STREQ(driver->getMaterialRendererName(EMT_TARNO_TWO_LAYER_VERTEX_BLEND),
                     "tarno_two_layer_vertex_blend");
        if (type != EDT_NULL)
        {
            EXPECT_TRUE(
                driver->getMaterialRenderer(EMT_TARNO_TEXTURE_VERTEX_ALPHA)->isTransparent());
            EXPECT_FALSE(
                driver->getMaterialRenderer(EMT_TARNO_TWO_LAYER_VERTEX_BLEND)->isTransparent());
        }
        device->drop();
    }
}

TEST(MaterialTypes, ScreenshotShowsBothBlendsOnOpenGL)
{
    // Under Xvfb the front buffer of a double-buffered window reads back black, and the
    // screenshot reads the front buffer: draw single-buffered.
    SIrrlichtCreationParameters parameters;
    parameters.DriverType = EDT_OPENGL;
    parameters.WindowSize = core::dimension2du(64, 64);
    parameters.Doublebuffer = false;
    IrrlichtDevice* device = createDeviceEx(parameters);
    if (!device)
        GTEST_SKIP() << "no OpenGL display";
    IVideoDriver* driver = device->getVideoDriver();
    ASSERT_TRUE(registerTarnoMaterialTypes(device));

    SMaterial fading;
    fading.MaterialType = EMT_TARNO_TEXTURE_VERTEX_ALPHA;
    fading.Lighting = false;
    fading.BackfaceCulling = false;
    fading.setTexture(0, solidTexture(driver, "half-white", SColor(128, 255, 255, 255)));

    SMaterial blend;
    blend.MaterialType = EMT_TARNO_TWO_LAYER_VERTEX_BLEND;
    blend.Lighting = false;
    blend.BackfaceCulling = false;
    blend.setTexture(0, solidTexture(driver, "red", SColor(255, 255, 0, 0)));
    blend.setTexture(1, solidTexture(driver, "green", SColor(255, 0, 255, 0)));
    SMaterial litBlend = blend;
    litBlend.Lighting = true;

    driver->beginScene(true, true, SColor(255, 0, 0, 255));
    useClipSpace(driver);
    driver->deleteAllDynamicLights();
    driver->setAmbientLight(SColorf(0.5f, 0.5f, 0.5f));
    // Left half: red at vertex alpha 128 through a texture of alpha 128 over blue.
    drawQuad(driver, fading, -1, -1, 0, 1, SColor(255, 255, 0, 0), 128, 128);
    // Right half: red to green by vertex alpha, unlit above and lit by half ambient below.
    drawQuad(driver, blend, 0, 0, 1, 1, SColor(255, 255, 255, 255), 0, 255);
    drawQuad(driver, litBlend, 0, -1, 1, 0, SColor(255, 255, 255, 255), 0, 255);
    driver->endScene();

    IImage* shot = driver->createScreenShot();
    ASSERT_NE(shot, nullptr);
    const std::string file = std::string(QS_BINARY_DIR) + "/material-types.png";
    driver->writeImageToFile(shot, file.c_str());

    // Alpha 0.5 x 0.5: a quarter red.
    expectPixelNear(shot, 16, 32, SColor(255, 64, 0, 191), ColorTolerance);
    // The blend starts at layer 0 and ends at layer 1.
    expectPixelNear(shot, 33, 16, SColor(255, 247, 8, 0), ColorTolerance);
    expectPixelNear(shot, 48, 16, SColor(255, 128, 128, 0), ColorTolerance);
    expectPixelNear(shot, 62, 16, SColor(255, 8, 247, 0), ColorTolerance);
    // Lit: half ambient, no lights.
    expectPixelNear(shot, 48, 48, SColor(255, 64, 64, 0), ColorTolerance);
    shot->drop();
    device->drop();
}
