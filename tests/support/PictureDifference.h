#pragma once

#include <gtest/gtest.h>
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

//! Expects the pixel of shot at (x, y) within tolerance of expected in red, green and blue.
inline void expectPixelNear(irr::video::IImage* shot, irr::s32 x, irr::s32 y,
                            irr::video::SColor expected, irr::s32 tolerance)
{
    using irr::s32;
    const irr::video::SColor pixel = shot->getPixel(x, y);
    EXPECT_NEAR(s32(pixel.getRed()), s32(expected.getRed()), tolerance) << x << "," << y;
    EXPECT_NEAR(s32(pixel.getGreen()), s32(expected.getGreen()), tolerance) << x << "," << y;
    EXPECT_NEAR(s32(pixel.getBlue()), s32(expected.getBlue()), tolerance) << x << "," << y;
}
