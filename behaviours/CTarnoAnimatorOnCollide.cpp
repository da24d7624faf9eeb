#include "behaviours/CTarnoAnimatorOnCollide.h"

#include "behaviours/CTarnoBehaviourActionLists.h"
#include "engine/ETarnoBehaviourTypes.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"
#include "engine/TarnoAttributeEnums.h"

#include <cmath>

namespace irr
{
namespace scene
{

namespace
{

const c8* const TriggeredWhenNames[] = {"Enters Radius", "Leaves Radius", nullptr};
const c8* const NearToWhatNames[] = {"The current active camera", "A scene node", nullptr};

} // namespace

CTarnoAnimatorOnCollide::CTarnoAnimatorOnCollide(ISceneManager* sceneManager,
                                                 gui::ICursorControl* cursorControl)
    : CTarnoAnimator(sceneManager, cursorControl)
{
}

void CTarnoAnimatorOnCollide::animateNode(ISceneNode* node, u32 timeMs)
{
    if (!node || !SceneManager || isEditor())
        return;
    ISceneNode* other = findOtherNode();
    if (!other || other == node)
        return;
    const bool inside =
        other->getAbsolutePosition().getDistanceFrom(node->getAbsolutePosition()) < Distance;
    const bool fire = TriggeredWhen == ETW_ENTERS_RADIUS   ? inside && !WasInside
                      : TriggeredWhen == ETW_LEAVES_RADIUS ? !inside && WasInside
                                                           : false;
    WasInside = inside;
    if (fire)
        Action.run(other, SceneManager);
}

ISceneNode* CTarnoAnimatorOnCollide::findOtherNode() const
{
    if (NearToWhat == ENTW_SCENE_NODE)
        return NodeId == -1 ? nullptr : SceneManager->getSceneNodeFromId(NodeId);
    if (NearToWhat == ENTW_ACTIVE_CAMERA)
        return SceneManager->getActiveCamera();
    return nullptr;
}

ISceneNodeAnimator* CTarnoAnimatorOnCollide::createClone(ISceneNode* node,
                                                         ISceneManager* newManager)
{
    auto* clone = new CTarnoAnimatorOnCollide(newManager, CursorControl);
    clone->TriggeredWhen = TriggeredWhen;
    clone->NearToWhat = NearToWhat;
    clone->Distance = Distance;
    clone->NodeId = NodeId;
    clone->Action = Action;
    return clone;
}

ESCENE_NODE_ANIMATOR_TYPE CTarnoAnimatorOnCollide::getType() const
{
    return toAnimatorType(ETBT_ON_COLLIDE);
}

void CTarnoAnimatorOnCollide::serializeAttributes(io::IAttributes* out,
                                                  io::SAttributeReadWriteOptions*) const
{
    out->addEnum("Triggered when", TriggeredWhen == ETW_LEAVES_RADIUS ? 1 : 0, TriggeredWhenNames);
    out->addEnum("Near to what", NearToWhat == ENTW_SCENE_NODE ? 1 : 0, NearToWhatNames);
    out->addFloat("Distance", Distance);
    out->addInt("Near to which SceneNode", NodeId);
    Action.serializeAttribute(out, "Action");
}

void CTarnoAnimatorOnCollide::deserializeAttributes(io::IAttributes* in,
                                                    io::SAttributeReadWriteOptions*)
{
    TriggeredWhen = getAttributeEnumIndex(in, "Triggered when", TriggeredWhenNames, TriggeredWhen);
    NearToWhat = getAttributeEnumIndex(in, "Near to what", NearToWhatNames, NearToWhat);
    if (in->existsAttribute("Distance"))
        Distance = std::fabs(in->getAttributeAsFloat("Distance"));
    if (in->existsAttribute("Near to which SceneNode"))
        NodeId = in->getAttributeAsInt("Near to which SceneNode");
    Action.deserializeAttribute(in, "Action");
}

IQSAction* CTarnoAnimatorOnCollide::findActionOfType(s32 actionType)
{
    return Action.findActionOfType(actionType);
}

void CTarnoAnimatorOnCollide::replaceSceneNodeId(s32 oldId, s32 newId)
{
    if (NodeId == oldId)
        NodeId = newId;
    Action.replaceSceneNodeId(oldId, newId);
}

void CTarnoAnimatorOnCollide::writeBody(CTarnoSerializer& writer)
{
    writer.writeInt32(TriggeredWhen);
    writer.writeInt32(NearToWhat);
    writer.writeFloat32(Distance);
    writer.writeInt32(NodeId);
    CTarnoBehaviourActionLists::write(writer, {&Action});
}

void CTarnoAnimatorOnCollide::readBody(CTarnoDeserializer& reader)
{
    TriggeredWhen = reader.readInt32();
    NearToWhat = reader.readInt32();
    Distance = reader.readFloat32();
    NodeId = reader.readInt32();
    CTarnoBehaviourActionLists::read(reader, {&Action});
}

} // namespace scene
} // namespace irr
