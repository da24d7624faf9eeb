#pragma once

#include <irrlicht.h>

#include <climits>
#include <cmath>

namespace irr
{

//! A number truncated toward zero and saturated to the s32 range; NaN gives 0. Values read
//! from a file go through this before any integer arithmetic.
inline s32 saturatingToS32(f64 value)
{
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<f64>(INT_MIN))
        return INT_MIN;
    if (value >= static_cast<f64>(INT_MAX))
        return INT_MAX;
    return static_cast<s32>(value);
}

} // namespace irr
