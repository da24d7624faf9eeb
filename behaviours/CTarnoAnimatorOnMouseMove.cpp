/*
 * Polls the cursor position from animateNode instead of waiting for events, and runs a list when
 * the hit result differs from the previous check.
 */
#include "behaviours/CTarnoAnimatorOnMouseMove.h"

namespace irr
{
namespace scene
{

void CTarnoAnimatorOnMouseMove::animateNode(ISceneNode* node, u32 timeMs)
{
    if (node != CheckedNode)
    {
        CheckedNode = node;
        Checked = false;
    }
    if (!CursorControl || !node)
        return;
    const u32 now = getRealTime();
    // Unsigned subtraction survives a wrap of the clock. A new node has Checked false and is
    // tested without waiting.
    if (Checked && now - LastCheckMs <= CheckIntervalMs)
        return;
    LastCheckMs = now;
    if (isEditor())
        return;

    const bool over = hitsNode(node, CursorControl->getPosition());
    // The first result is just a baseline, so a cursor already over the node does not count as
    // entering.
    if (!Checked)
    {
        Checked = true;
        MouseOver = over;
        return;
    }
    if (over == MouseOver)
        return;
    MouseOver = over;
    (over ? ActionOnEnterMouse : ActionOnLeaveMouse).run(node, SceneManager);
}

void CTarnoAnimatorOnMouseMove::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitBool8("BoundingBoxTestOnly", BoundingBoxTestOnly);
    visitor.visitBool8("NoActionWhenOccluded", NoClickWhenOccluded);
    visitor.visitReserved();
    visitor.visitActionList("ActionOnLeaveMouse", ActionOnLeaveMouse);
    visitor.visitActionList("ActionOnEnterMouse", ActionOnEnterMouse);
}

} // namespace scene
} // namespace irr
