/*
 * Runs the action list on the first animated frame, unless the editor or a reload rules it out.
 */
#include "behaviours/CTarnoAnimatorOnFirstFrame.h"

namespace irr
{
namespace scene
{

void CTarnoAnimatorOnFirstFrame::animateNode(ISceneNode* node, u32 timeMs)
{
    if (Ran)
        return;
    Ran = true;
    // Ran is already set, so a run refused here is not made up on a later frame.
    if (SceneManager && (isEditor() || (!AlsoOnReload && isReloaded())))
        return;
    Action.run(node, SceneManager);
}

void CTarnoAnimatorOnFirstFrame::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitBool8("AlsoOnReload", AlsoOnReload);
    visitor.visitReserved();
    visitor.visitActionList("Action", Action);
}

} // namespace scene
} // namespace irr
