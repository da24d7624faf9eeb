#pragma once

#include "player/SHeadsetDescription.h"

#include <irrlicht.h>

namespace irr
{

//! Where the head and the eyes are for one frame, in the engine's frame (x right, y up,
//! z forward).
struct SHeadsetPose
{
    //! The head's orientation, as a rotation.
    core::matrix4 Head;
    //! Each eye from the point between the eyes, in the head's own frame, in metres; left
    //! eye first.
    core::vector3df EyeOffset[2];
    SEyeFov Fov[2];
};

} // namespace irr
