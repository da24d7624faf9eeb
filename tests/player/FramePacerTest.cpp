#include "player/CFramePacer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace irr;

namespace
{

//! Drives a pacer with a fake clock that ticks by stepMs per loop pass; returns the
//! times at which frames were drawn.
std::vector<u32> drawnFrames(u32 start, u32 stepMs, u32 passes, bool fastRate)
{
    CFramePacer pacer;
    pacer.start(start);
    std::vector<u32> frames;
    for (u32 now = start, i = 0; i < passes; ++i, now += stepMs)
        if (pacer.isFrameDue(now, fastRate))
            frames.push_back(now - start);
    return frames;
}

TEST(FramePacerTest, MinimumIntervalBetweenFrames)
{
    EXPECT_EQ(drawnFrames(1000, 5, 10, false), (std::vector<u32>{0, 20, 40}));
    EXPECT_EQ(drawnFrames(1000, 4, 10, false), (std::vector<u32>{0, 16, 32}));
    EXPECT_EQ(drawnFrames(1000, 4, 10, true), (std::vector<u32>{0, 8, 16, 24, 32}));
    // A slow loop draws on every pass.
    EXPECT_EQ(drawnFrames(1000, 30, 3, false), (std::vector<u32>{0, 30, 60}));
}

TEST(FramePacerTest, FirstFrameAtOnceEvenAtClockStartAndWrap)
{
    EXPECT_EQ(drawnFrames(0, 16, 2, false), (std::vector<u32>{0, 16}));
    EXPECT_EQ(drawnFrames(0xFFFFFFF8u, 8, 4, false), (std::vector<u32>{0, 16}));
}

} // namespace
