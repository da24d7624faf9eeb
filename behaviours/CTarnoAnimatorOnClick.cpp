#include "behaviours/CTarnoAnimatorOnClick.h"

#include "behaviours/CTarnoBehaviourActionLists.h"
#include "behaviours/CTarnoNodeHitTest.h"
#include "engine/ETarnoBehaviourTypes.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"

namespace irr
{
namespace scene
{

CTarnoAnimatorOnClick::CTarnoAnimatorOnClick(ISceneManager* sceneManager,
                                             gui::ICursorControl* cursorControl)
    : CTarnoRegisteringTrigger(sceneManager, cursorControl)
{
}

bool CTarnoAnimatorOnClick::OnEvent(const SEvent& event)
{
    if (event.EventType != EET_MOUSE_INPUT_EVENT || event.MouseInput.Event != EMIE_LMOUSE_LEFT_UP)
        return false;
    ISceneNode* node = getLiveNode();
    if (node && hitsNode(node, core::position2di(event.MouseInput.X, event.MouseInput.Y)))
        Action.run(node, SceneManager);
    return false;
}

bool CTarnoAnimatorOnClick::hitsNode(ISceneNode* node, const core::position2di& position) const
{
    return CTarnoNodeHitTest::hits(SceneManager, node, position, BoundingBoxTestOnly,
                                   NoClickWhenOccluded, getWorldTriangleSelector());
}

ISceneNodeAnimator* CTarnoAnimatorOnClick::createClone(ISceneNode* node, ISceneManager* newManager)
{
    auto* clone = new CTarnoAnimatorOnClick(newManager, CursorControl);
    clone->BoundingBoxTestOnly = BoundingBoxTestOnly;
    clone->NoClickWhenOccluded = NoClickWhenOccluded;
    clone->Action = Action;
    clone->setWorldTriangleSelector(getWorldTriangleSelector());
    return clone;
}

ESCENE_NODE_ANIMATOR_TYPE CTarnoAnimatorOnClick::getType() const
{
    return toAnimatorType(ETBT_ON_CLICK);
}

void CTarnoAnimatorOnClick::serializeAttributes(io::IAttributes* out,
                                                io::SAttributeReadWriteOptions*) const
{
    out->addBool("BoundingBoxTestOnly", BoundingBoxTestOnly);
    out->addBool("NoClickWhenOccluded", NoClickWhenOccluded);
    Action.serializeAttribute(out, "Action");
}

void CTarnoAnimatorOnClick::deserializeAttributes(io::IAttributes* in,
                                                  io::SAttributeReadWriteOptions*)
{
    if (in->existsAttribute("BoundingBoxTestOnly"))
        BoundingBoxTestOnly = in->getAttributeAsBool("BoundingBoxTestOnly");
    if (in->existsAttribute("NoClickWhenOccluded"))
        NoClickWhenOccluded = in->getAttributeAsBool("NoClickWhenOccluded");
    Action.deserializeAttribute(in, "Action");
}

IQSAction* CTarnoAnimatorOnClick::findActionOfType(s32 actionType)
{
    return Action.findActionOfType(actionType);
}

void CTarnoAnimatorOnClick::replaceSceneNodeId(s32 oldId, s32 newId)
{
    Action.replaceSceneNodeId(oldId, newId);
}

void CTarnoAnimatorOnClick::writeBody(CTarnoSerializer& writer)
{
    writer.writeBool8(BoundingBoxTestOnly);
    writer.writeBool8(NoClickWhenOccluded);
    CTarnoBehaviourActionLists::write(writer, {&Action});
}

void CTarnoAnimatorOnClick::readBody(CTarnoDeserializer& reader)
{
    BoundingBoxTestOnly = reader.readBool8();
    NoClickWhenOccluded = reader.readBool8();
    CTarnoBehaviourActionLists::read(reader, {&Action});
}

} // namespace scene
} // namespace irr
