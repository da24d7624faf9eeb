#pragma once

#include <irrlicht.h>

#include <cstdlib>

//! How far a drawn picture is from a stored one.
struct SPictureDifference
{
    //! Mean absolute channel difference over all pixels.
    irr::f64 Mean = 0;
    //! Share of pixels off by more than 48 in some channel.
    irr::f64 FarOffShare = 0;
};

//! Compares two pictures of the same size channel by channel (alpha ignored).
inline SPictureDifference comparePictures(irr::video::IImage* actual, irr::video::IImage* expected)
{
    using namespace irr;
    u64 sum = 0;
    u32 farOff = 0;
    const core::dimension2du size = actual->getDimension();
    for (u32 y = 0; y < size.Height; ++y)
        for (u32 x = 0; x < size.Width; ++x)
        {
            const video::SColor a = actual->getPixel(x, y);
            const video::SColor e = expected->getPixel(x, y);
            const s32 d[3] = {std::abs(s32(a.getRed()) - s32(e.getRed())),
                              std::abs(s32(a.getGreen()) - s32(e.getGreen())),
                              std::abs(s32(a.getBlue()) - s32(e.getBlue()))};
            sum += d[0] + d[1] + d[2];
            if (d[0] > 48 || d[1] > 48 || d[2] > 48)
                ++farOff;
        }
    const f64 pixels = f64(size.Width) * size.Height;
    return {sum / (pixels * 3.0), farOff / pixels};
}
