#pragma once

#include <irrlicht.h>

namespace irr
{

//! The one real-time clock behaviours and the frame loop read. Normally the timer's real
//! time; in fixed-step runs it advances by exactly the step on every frame.
class CTarnoRealTime
{
public:
    //! Real time in milliseconds.
    static u32 now(ITimer* timer);

    //! Switches to fixed steps of stepMs per frame (0 switches back to the timer).
    static void setFixedStep(u32 stepMs);

    //! Advances the fixed-step clock by one step; does nothing without a fixed step.
    static void advanceFrame();

private:
    static u32 FixedStepMs;
    static u32 FixedNowMs;
};

} // namespace irr
