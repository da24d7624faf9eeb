#include "player/CFramePacer.h"

namespace irr
{

void CFramePacer::start(u32 now)
{
    LastFrameTime = now - NormalIntervalMs;
}

bool CFramePacer::isFrameDue(u32 now, bool fastRate)
{
    // Unsigned difference, so that the wrap of the millisecond clock changes nothing.
    if (now - LastFrameTime < (fastRate ? FastIntervalMs : NormalIntervalMs))
        return false;
    LastFrameTime = now;
    return true;
}

} // namespace irr
