/*
 * Compares, once a frame, the distance between its node and a watched one with a radius, and runs
 * the list when the watched node crosses the border in the chosen direction. WasInside carries the
 * last result from frame to frame, so staying on one side does not fire again.
 */
#include "behaviours/CTarnoAnimatorOnCollide.h"

#include <cmath>

namespace irr
{
namespace scene
{

namespace
{

// The position of a name is its enum value, so the order must match the header; the null ends the
// list.
const c8* const TriggeredWhenNames[] = {"Enters Radius", "Leaves Radius", nullptr};
const c8* const NearToWhatNames[] = {"The current active camera", "A scene node", nullptr};
const c8* const DistanceAttribute = "Distance";

} // namespace

void CTarnoAnimatorOnCollide::animateNode(ISceneNode* node, u32 timeMs)
{
    if (!node || !SceneManager || isEditor())
        return;
    // A camera carrying this trigger can find itself as the other node; its distance would always
    // be zero. Returning here leaves WasInside unchanged.
    ISceneNode* other = findOtherNode();
    if (!other || other == node)
        return;
    // Strictly less: with a Distance of 10, a node at exactly 10 is outside.
    const bool inside =
        other->getAbsolutePosition().getDistanceFrom(node->getAbsolutePosition()) < Distance;
    // WasInside starts false, so a node that is near from the start fires the enter case on the
    // first check, while leaving needs an earlier check inside. Going from 12 to 9 enters; going
    // from 9 to 10 leaves.
    const bool fire = TriggeredWhen == ETW_ENTERS_RADIUS   ? inside && !WasInside
                      : TriggeredWhen == ETW_LEAVES_RADIUS ? !inside && WasInside
                                                           : false;
    WasInside = inside;
    // The list runs on the node that came or went, not on the one holding the trigger.
    if (fire)
        Action.run(other, SceneManager);
}

ISceneNode* CTarnoAnimatorOnCollide::findOtherNode() const
{
    // An id of -1 means that no node has been chosen.
    if (NearToWhat == ENTW_SCENE_NODE)
        return NodeId == -1 ? nullptr : SceneManager->getSceneNodeFromId(NodeId);
    if (NearToWhat == ENTW_ACTIVE_CAMERA)
        return SceneManager->getActiveCamera();
    return nullptr;
}

void CTarnoAnimatorOnCollide::serializeAttributes(io::IAttributes* out,
                                                  io::SAttributeReadWriteOptions* options) const
{
    CTarnoBehaviourBase::serializeAttributes(out, options);
    out->addFloat(DistanceAttribute, Distance);
}

void CTarnoAnimatorOnCollide::deserializeAttributes(io::IAttributes* in,
                                                    io::SAttributeReadWriteOptions* options)
{
    CTarnoBehaviourBase::deserializeAttributes(in, options);
    if (in->existsAttribute(DistanceAttribute))
        Distance = std::fabs(in->getAttributeAsFloat(DistanceAttribute));
}

void CTarnoAnimatorOnCollide::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitEnum("Triggered when", TriggeredWhen, TriggeredWhenNames);
    visitor.visitEnum("Near to what", NearToWhat, NearToWhatNames);
    // Editors give a distance; any sign stands for its magnitude.
    visitor.nextFieldHasOwnAttribute();
    visitor.visitFloat32(DistanceAttribute, Distance);
    visitor.visitNodeId("Near to which SceneNode", NodeId);
    visitor.visitReserved();
    visitor.visitActionList("Action", Action);
}

} // namespace scene
} // namespace irr
