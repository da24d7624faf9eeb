/*
 * Checks that a CTarnoDeferredShaderMaterial stays uncompiled when it is registered and compiles
 * only once something is drawn with it. The fixture covers the window with one red-textured quad
 * and returns a screenshot, whose middle pixel tells the outcomes apart: green comes from the
 * working shader, red from the solid base material, and blue would be the bare background.
 */
#include "engine/CTarnoDeferredShaderMaterial.h"

#include "tests/support/CPictureTest.h"
#include "tests/support/ClipSpaceQuad.h"

using namespace irr;
using namespace irr::video;

namespace
{

const c8* const PassVertexShader = R"(#version 120
void main()
{
    gl_Position = ftransform();
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
)";

const c8* const GreenPixelShader = R"(#version 120
void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }
)";

// Reads an identifier that is declared nowhere, so this source cannot compile and the fallback has
// to take over.
const c8* const BrokenPixelShader = R"(#version 120
void main() { gl_FragColor = undeclared; }
)";

class DeferredShaderMaterial : public CPictureTest
{
protected:
    DeferredShaderMaterial() : CPictureTest(core::dimension2du(32, 32)) {}

    //! Draws a full-window quad of the material type with a red texture; the caller drops the
    //! screenshot.
    IImage* drawQuad(E_MATERIAL_TYPE type)
    {
        // The driver keeps textures by name, so the second case finds the one made for the first.
        ITexture* texture = Driver->findTexture("red");
        if (!texture)
        {
            IImage* red = Driver->createImage(ECF_A8R8G8B8, core::dimension2du(2, 2));
            red->fill(SColor(255, 255, 0, 0));
            texture = Driver->addTexture("red", red);
            red->drop();
        }
        SMaterial material;
        material.MaterialType = type;
        material.Lighting = false;
        material.BackfaceCulling = false;
        material.setTexture(0, texture);
        const SColor white(255, 255, 255, 255);
        Driver->beginScene(true, true, SColor(255, 0, 0, 255));
        useClipSpace(Driver);
        drawClipSpaceQuad(Driver, material, -1, -1, 1, 1, white, white);
        Driver->endScene();
        return Driver->createScreenShot();
    }
};

} // namespace

TEST_F(DeferredShaderMaterial, CompilesWhenFirstDrawnAndFallsBackToItsBaseOnFailure)
{
    struct SCase
    {
        const c8* PixelShader;
        bool Compiles;
        SColor Drawn; // a broken program leaves the base material: the red texture, solid
    };
    for (const SCase& c : {SCase{GreenPixelShader, true, SColor(255, 0, 255, 0)},
                           SCase{BrokenPixelShader, false, SColor(255, 255, 0, 0)}})
    {
        SCOPED_TRACE(c.Compiles);
        auto* renderer = new CTarnoDeferredShaderMaterial(
            Driver, Device->getLogger(), PassVertexShader, c.PixelShader, EMT_SOLID, nullptr, 0);
        // Read anew in each pass, because the renderers added by the pass before stay in the
        // driver. The new one is appended, so its id equals this count.
        const u32 renderersBefore = Driver->getMaterialRendererCount();
        const s32 id = Driver->addMaterialRenderer(renderer, "deferred");
        // The driver holds its own reference from addMaterialRenderer, which keeps the pointer
        // usable below.
        renderer->drop();
        EXPECT_EQ(id, s32(renderersBefore));
        EXPECT_FALSE(renderer->isCompiled());

        IImage* shot = drawQuad(E_MATERIAL_TYPE(id));
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(renderer->isCompiled(), c.Compiles);
        // Its own id stays; the compiled program's renderer comes after it.
        EXPECT_EQ(Driver->getMaterialRenderer(id), renderer);
        const SColor pixel = shot->getPixel(16, 16);
        EXPECT_EQ(pixel.getRed(), c.Drawn.getRed());
        EXPECT_EQ(pixel.getGreen(), c.Drawn.getGreen());
        EXPECT_EQ(pixel.getBlue(), c.Drawn.getBlue());
        shot->drop();
    }
}
