#pragma once

#include <irrlicht.h>

namespace irr
{

//! Caps the frame rate by a minimum interval between frames: 16 ms, or 8 ms while a
//! head-mounted display or a video needs the faster rate.
class CFramePacer
{
public:
    static constexpr u32 NormalIntervalMs = 16;
    static constexpr u32 FastIntervalMs = 8;

    //! Starts pacing at time now (ms) so that the first frame is due at once.
    void start(u32 now);

    //! Whether a frame is due at time now; when it is, now becomes the last frame time.
    bool isFrameDue(u32 now, bool fastRate);

private:
    u32 LastFrameTime = 0;
};

} // namespace irr
