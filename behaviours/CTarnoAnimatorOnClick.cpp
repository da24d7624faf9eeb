/*
 * Reacts to the release of the left mouse button by testing the cursor position against the live
 * node and running the action list on a hit. The hit test is a method of its own, which the mouse
 * move trigger reuses with the same settings.
 */
#include "behaviours/CTarnoAnimatorOnClick.h"

#include "behaviours/CTarnoNodeHitTest.h"

namespace irr
{
namespace scene
{

bool CTarnoAnimatorOnClick::OnEvent(const SEvent& event)
{
    if (event.EventType != EET_MOUSE_INPUT_EVENT || event.MouseInput.Event != EMIE_LMOUSE_LEFT_UP)
        return false;
    ISceneNode* node = getLiveNode();
    // Without a live node the click is ignored.
    if (node && hitsNode(node, core::position2di(event.MouseInput.X, event.MouseInput.Y)))
        Action.run(node, SceneManager);
    // Reports the event as not consumed even after a hit, so several triggers can answer one
    // click.
    return false;
}

bool CTarnoAnimatorOnClick::hitsNode(ISceneNode* node, const core::position2di& position) const
{
    return CTarnoNodeHitTest::hits(SceneManager, node, position, BoundingBoxTestOnly,
                                   NoClickWhenOccluded, getWorldTriangleSelector());
}

ISceneNodeAnimator* CTarnoAnimatorOnClick::createClone(ISceneNode* node, ISceneManager* newManager)
{
    auto* clone =
        static_cast<CTarnoAnimatorOnClick*>(CTarnoBehaviourBase::createClone(node, newManager));
    // Set separately because the selector is not among the visited fields.
    clone->setWorldTriangleSelector(getWorldTriangleSelector());
    return clone;
}

void CTarnoAnimatorOnClick::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitBool8("BoundingBoxTestOnly", BoundingBoxTestOnly);
    visitor.visitBool8("NoClickWhenOccluded", NoClickWhenOccluded);
    visitor.visitReserved();
    visitor.visitActionList("Action", Action);
}

} // namespace scene
} // namespace irr
