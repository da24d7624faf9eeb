#include "player/CSimulatedHeadset.h"

#include <cmath>

namespace irr
{

namespace
{

// The first development kit: one 1280 × 800 panel split between the eyes.
const core::dimension2du PanelSize(1280, 800);
const f32 TanHalfWidth = 1.058f;
const f32 TanHalfHeight = 1.3225f;
const f32 LensDistortion[4] = {1.0f, 0.22f, 0.24f, 0.0f};
const f32 ChromaticRed = 0.994f;
const f32 ChromaticBlue = 1.014f;
const f32 DevelopmentKitIpd = 0.064f;

} // namespace

CSimulatedHeadset::CSimulatedHeadset()
{
    Description.Resolution = PanelSize;
    const core::dimension2du eyePanel(PanelSize.Width / 2, PanelSize.Height);
    // The lens magnifies the centre this much against the edge; one source pixel per panel
    // pixel there needs a texture larger by as much.
    f32 edgeScale = 0;
    for (u32 k = 0; k < 4; ++k)
        edgeScale += LensDistortion[k];
    const f32 centreMagnification = edgeScale / LensDistortion[0];
    for (u32 eye = 0; eye < 2; ++eye)
    {
        Description.Fov[eye] = SEyeFov{TanHalfHeight, TanHalfHeight, TanHalfWidth, TanHalfWidth};
        Description.EyeTextureSize[eye] =
            core::dimension2du(u32(std::lround(eyePanel.Width * centreMagnification)),
                               u32(std::lround(eyePanel.Height * centreMagnification)));
    }
    for (u32 k = 0; k < 4; ++k)
        Description.Distortion[k] = LensDistortion[k];
    Description.RedScale = ChromaticRed;
    Description.BlueScale = ChromaticBlue;
    Description.Ipd = DevelopmentKitIpd;
}

void CSimulatedHeadset::setHeadOrientation(const core::vector3df& degrees)
{
    Orientation.setRotationDegrees(degrees);
}

void CSimulatedHeadset::beginFrame(SHeadsetPose& pose)
{
    pose.Head = Orientation;
    for (u32 eye = 0; eye < 2; ++eye)
    {
        pose.EyeOffset[eye] = core::vector3df((eye == 0 ? -0.5f : 0.5f) * Description.Ipd, 0, 0);
        pose.Fov[eye] = Description.Fov[eye];
    }
}

} // namespace irr
