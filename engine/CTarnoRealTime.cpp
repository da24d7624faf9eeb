/*
 * Serves real time in milliseconds from the timer, or from a counter that advanceFrame moves on by
 * the set step.
 */
#include "engine/CTarnoRealTime.h"

namespace irr
{

u32 CTarnoRealTime::FixedStepMs = 0;
u32 CTarnoRealTime::FixedNowMs = 0;

u32 CTarnoRealTime::now(ITimer* timer)
{
    if (FixedStepMs)
        return FixedNowMs;
    return timer ? timer->getRealTime() : 0;
}

void CTarnoRealTime::setFixedStep(u32 stepMs)
{
    FixedStepMs = stepMs;
    FixedNowMs = 0;
}

void CTarnoRealTime::advanceFrame()
{
    if (FixedStepMs)
        FixedNowMs += FixedStepMs;
}

} // namespace irr
