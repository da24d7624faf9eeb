#pragma once

#include <irrlicht.h>

namespace irr
{
namespace physics
{

//! Shapes a physics body can have; documents store these numbers.
enum EPhysicsBodyKind : s32
{
    EPBK_SPHERE = 0,
    EPBK_BOX = 1,
    EPBK_CYLINDER = 2,
    EPBK_CAPSULE = 3,
    //! An upright ellipsoid that never turns or sleeps, for walking characters.
    EPBK_CHARACTER = 4
};

} // namespace physics
} // namespace irr
