#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! The rotation behaviour as actions set it up in code: a turn to a target rotation.
class ITarnoRotationTarget
{
public:
    virtual ~ITarnoRotationTarget() = default;

    //! Turns from startRotation to targetRotation (degrees) between now and the engine time
    //! endTimeMs, then sets the target and removes itself from the node; with no time
    //! between the two it never turns and stays.
    virtual void setRotationTarget(const core::vector3df& targetRotation,
                                   const core::vector3df& startRotation, u32 endTimeMs) = 0;
};

} // namespace scene
} // namespace irr
