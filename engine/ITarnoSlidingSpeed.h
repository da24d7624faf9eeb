#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! The collision response's sliding speed, as the "colsmalldistance" special variable reads
//! and writes it.
class ITarnoSlidingSpeed
{
public:
    virtual ~ITarnoSlidingSpeed() = default;

    //! The sliding speed.
    virtual f32 getSlidingSpeed() const = 0;
    //! Sets the sliding speed.
    virtual void setSlidingSpeed(f32 speed) = 0;
    //! Switches on or off keeping the sliding speed.
    virtual void setKeepSlidingSpeed(bool keep) = 0;
};

} // namespace scene
} // namespace irr
