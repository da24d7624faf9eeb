/*
 * Runs an action list on a node at real-time intervals, checked on each animateNode call.
 */
#include "behaviours/CTarnoAnimatorTimer.h"

namespace irr
{
namespace scene
{

CTarnoAnimatorTimer::CTarnoAnimatorTimer(ISceneManager* sceneManager,
                                         gui::ICursorControl* cursorControl)
    : CTarnoBehaviourBase(sceneManager, cursorControl), LastRunMs(getRealTime())
{
}

void CTarnoAnimatorTimer::animateNode(ISceneNode* node, u32 timeMs)
{
    if (!SceneManager || isEditor() || IntervalMS < 1 || !node)
        return;
    const u32 now = getRealTime();
    // The unsigned difference stays right when the clock wraps. Time beyond the interval is not
    // carried over: a run at 5200 ms makes the next one wait from there.
    if (static_cast<u32>(IntervalMS) < now - LastRunMs)
    {
        LastRunMs = now;
        Action.run(node, SceneManager);
    }
}

void CTarnoAnimatorTimer::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitInt32("IntervalMS", IntervalMS);
    visitor.visitReserved();
    visitor.visitActionList("Action", Action);
}

} // namespace scene
} // namespace irr
