#pragma once

#include <irrlicht.h>

namespace irr
{
namespace video
{

//! Shader constants of the two extra material types: texture units, the material's lighting
//! settings and the number of dynamic lights the vertex stage sums.
class CTarnoMaterialCallback : public IShaderConstantSetCallBack
{
public:
    //! userData values telling the materials apart.
    enum EKind
    {
        EK_TEXTURE_VERTEX_ALPHA = 0,
        EK_TWO_LAYER_VERTEX_BLEND = 1
    };

    //! Remembers the lighting settings of the material being set.
    void OnSetMaterial(const SMaterial& material) override;
    //! userData is the material's EKind.
    void OnSetConstants(IMaterialRendererServices* services, s32 userData) override;

private:
    s32 Lighting = 0;
    s32 ColorMaterial = ECM_DIFFUSE;
};

} // namespace video
} // namespace irr
