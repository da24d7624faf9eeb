#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! Movement speed of a moving behaviour, as the "movementspeed" special variable reads and
//! writes it.
class ITarnoMovementSpeed
{
public:
    virtual ~ITarnoMovementSpeed() = default;

    //! The movement speed.
    virtual f32 getMovementSpeed() const = 0;
    //! Sets the movement speed.
    virtual void setMovementSpeed(f32 speed) = 0;
};

} // namespace scene
} // namespace irr
