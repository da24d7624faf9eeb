#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! A named frame range of a skinned mesh, played at its own speed (frames per second).
struct STarnoAnimationRange
{
    core::stringc Name;
    f32 Begin = 0.f;
    f32 End = 0.f;
    f32 Speed = 0.f;
};

} // namespace scene
} // namespace irr
