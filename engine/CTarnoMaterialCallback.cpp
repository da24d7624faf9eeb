#include "engine/CTarnoMaterialCallback.h"

#include <GL/gl.h>

namespace irr
{
namespace video
{

void CTarnoMaterialCallback::OnSetMaterial(const SMaterial& material)
{
    Lighting = material.Lighting ? 1 : 0;
    ColorMaterial = material.ColorMaterial;
}

void CTarnoMaterialCallback::OnSetConstants(IMaterialRendererServices* services, s32 userData)
{
    const s32 lightCount =
        static_cast<s32>(core::min_(services->getVideoDriver()->getDynamicLightCount(), 8u));
    services->setVertexShaderConstant("uLighting", &Lighting, 1);
    services->setVertexShaderConstant("uColorMaterial", &ColorMaterial, 1);
    services->setVertexShaderConstant("uLightCount", &lightCount, 1);
    const s32 units[] = {0, 1};
    services->setPixelShaderConstant("uTexture0", &units[0], 1);
    if (userData == EK_TWO_LAYER_VERTEX_BLEND)
    {
        services->setPixelShaderConstant("uTexture1", &units[1], 1);
        return;
    }
    // The engine's shader materials apply the material's own blend operation after the base
    // material's states, which switches blending off again whenever render states were reset
    // (after every 2D drawing). This runs last, just before the draw call; the base material
    // switches blending off when the material is unset.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

} // namespace video
} // namespace irr
