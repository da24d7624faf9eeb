#pragma once

#include <irrlicht.h>

namespace irr
{

//! One eye's field of view as the tangents of its half-angles.
struct SEyeFov
{
    f32 Up = 1;
    f32 Down = 1;
    f32 Left = 1;
    f32 Right = 1;
};

//! What a headset tells the player about itself.
struct SHeadsetDescription
{
    //! The display's resolution; the window gets this size.
    core::dimension2du Resolution;
    //! Left eye, then right eye.
    SEyeFov Fov[2];
    //! Per-eye render size for the field of view at one pixel per display pixel.
    core::dimension2du EyeTextureSize[2];
    //! Radial lens distortion: scale = K[0] + K[1] r² + K[2] r⁴ + K[3] r⁶.
    f32 Distortion[4] = {1, 0, 0, 0};
    //! Scale of the red and blue source coordinates against the green ones.
    f32 RedScale = 1;
    f32 BlueScale = 1;
    //! Interpupillary distance in metres.
    f32 Ipd = 0.064f;
    //! Whether the runtime does the lens distortion itself.
    bool RuntimeDistorts = false;
};

} // namespace irr
