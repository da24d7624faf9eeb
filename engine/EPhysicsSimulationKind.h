#pragma once

#include <irrlicht.h>

namespace irr
{
namespace physics
{

//! What the services object's physics factory can create.
enum EPhysicsSimulationKind : s32
{
    EPSK_NONE = 0,
    EPSK_BULLET = 1
};

} // namespace physics
} // namespace irr
