#include "behaviours/CTarnoAnimatorOnMouseMove.h"

#include "behaviours/CTarnoBehaviourActionLists.h"
#include "engine/ETarnoBehaviourTypes.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"

namespace irr
{
namespace scene
{

CTarnoAnimatorOnMouseMove::CTarnoAnimatorOnMouseMove(ISceneManager* sceneManager,
                                                     gui::ICursorControl* cursorControl)
    : CTarnoAnimatorOnClick(sceneManager, cursorControl)
{
}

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
    if (Checked && now - LastCheckMs <= CheckIntervalMs)
        return;
    LastCheckMs = now;
    if (isEditor())
        return;

    const bool over = hitsNode(node, CursorControl->getPosition());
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

ISceneNodeAnimator* CTarnoAnimatorOnMouseMove::createClone(ISceneNode* node,
                                                           ISceneManager* newManager)
{
    auto* clone = new CTarnoAnimatorOnMouseMove(newManager, CursorControl);
    clone->BoundingBoxTestOnly = BoundingBoxTestOnly;
    clone->NoClickWhenOccluded = NoClickWhenOccluded;
    clone->ActionOnEnterMouse = ActionOnEnterMouse;
    clone->ActionOnLeaveMouse = ActionOnLeaveMouse;
    return clone;
}

ESCENE_NODE_ANIMATOR_TYPE CTarnoAnimatorOnMouseMove::getType() const
{
    return toAnimatorType(ETBT_ON_MOUSE_MOVE);
}

void CTarnoAnimatorOnMouseMove::serializeAttributes(io::IAttributes* out,
                                                    io::SAttributeReadWriteOptions*) const
{
    out->addBool("BoundingBoxTestOnly", BoundingBoxTestOnly);
    out->addBool("NoActionWhenOccluded", NoClickWhenOccluded);
    ActionOnEnterMouse.serializeAttribute(out, "ActionOnEnterMouse");
    ActionOnLeaveMouse.serializeAttribute(out, "ActionOnLeaveMouse");
}

void CTarnoAnimatorOnMouseMove::deserializeAttributes(io::IAttributes* in,
                                                      io::SAttributeReadWriteOptions*)
{
    if (in->existsAttribute("BoundingBoxTestOnly"))
        BoundingBoxTestOnly = in->getAttributeAsBool("BoundingBoxTestOnly");
    if (in->existsAttribute("NoActionWhenOccluded"))
        NoClickWhenOccluded = in->getAttributeAsBool("NoActionWhenOccluded");
    ActionOnEnterMouse.deserializeAttribute(in, "ActionOnEnterMouse");
    ActionOnLeaveMouse.deserializeAttribute(in, "ActionOnLeaveMouse");
}

IQSAction* CTarnoAnimatorOnMouseMove::findActionOfType(s32 actionType)
{
    return CTarnoBehaviourActionLists::findActionOfType({&ActionOnLeaveMouse, &ActionOnEnterMouse},
                                                        actionType);
}

void CTarnoAnimatorOnMouseMove::replaceSceneNodeId(s32 oldId, s32 newId)
{
    CTarnoBehaviourActionLists::replaceSceneNodeId({&ActionOnLeaveMouse, &ActionOnEnterMouse},
                                                   oldId, newId);
}

void CTarnoAnimatorOnMouseMove::writeBody(CTarnoSerializer& writer)
{
    writer.writeBool8(BoundingBoxTestOnly);
    writer.writeBool8(NoClickWhenOccluded);
    CTarnoBehaviourActionLists::write(writer, {&ActionOnLeaveMouse, &ActionOnEnterMouse});
}

void CTarnoAnimatorOnMouseMove::readBody(CTarnoDeserializer& reader)
{
    BoundingBoxTestOnly = reader.readBool8();
    NoClickWhenOccluded = reader.readBool8();
    CTarnoBehaviourActionLists::read(reader, {&ActionOnLeaveMouse, &ActionOnEnterMouse});
}

} // namespace scene
} // namespace irr
