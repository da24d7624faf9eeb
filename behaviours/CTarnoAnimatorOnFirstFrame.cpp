#include "behaviours/CTarnoAnimatorOnFirstFrame.h"

#include "behaviours/CTarnoBehaviourActionLists.h"
#include "engine/ETarnoBehaviourTypes.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"

namespace irr
{
namespace scene
{

CTarnoAnimatorOnFirstFrame::CTarnoAnimatorOnFirstFrame(ISceneManager* sceneManager,
                                                       gui::ICursorControl* cursorControl)
    : CTarnoAnimator(sceneManager, cursorControl)
{
}

void CTarnoAnimatorOnFirstFrame::animateNode(ISceneNode* node, u32 timeMs)
{
    if (Ran)
        return;
    Ran = true;
    if (SceneManager && (isEditor() || (!AlsoOnReload && isReloaded())))
        return;
    Action.run(node, SceneManager);
}

ISceneNodeAnimator* CTarnoAnimatorOnFirstFrame::createClone(ISceneNode* node,
                                                            ISceneManager* newManager)
{
    auto* clone = new CTarnoAnimatorOnFirstFrame(newManager, CursorControl);
    clone->AlsoOnReload = AlsoOnReload;
    clone->Action = Action;
    return clone;
}

ESCENE_NODE_ANIMATOR_TYPE CTarnoAnimatorOnFirstFrame::getType() const
{
    return toAnimatorType(ETBT_ON_FIRST_FRAME);
}

void CTarnoAnimatorOnFirstFrame::serializeAttributes(io::IAttributes* out,
                                                     io::SAttributeReadWriteOptions*) const
{
    out->addBool("AlsoOnReload", AlsoOnReload);
    Action.serializeAttribute(out, "Action");
}

void CTarnoAnimatorOnFirstFrame::deserializeAttributes(io::IAttributes* in,
                                                       io::SAttributeReadWriteOptions*)
{
    if (in->existsAttribute("AlsoOnReload"))
        AlsoOnReload = in->getAttributeAsBool("AlsoOnReload");
    Action.deserializeAttribute(in, "Action");
}

IQSAction* CTarnoAnimatorOnFirstFrame::findActionOfType(s32 actionType)
{
    return Action.findActionOfType(actionType);
}

void CTarnoAnimatorOnFirstFrame::replaceSceneNodeId(s32 oldId, s32 newId)
{
    Action.replaceSceneNodeId(oldId, newId);
}

void CTarnoAnimatorOnFirstFrame::writeBody(CTarnoSerializer& writer)
{
    writer.writeBool8(AlsoOnReload);
    CTarnoBehaviourActionLists::write(writer, {&Action});
}

void CTarnoAnimatorOnFirstFrame::readBody(CTarnoDeserializer& reader)
{
    AlsoOnReload = reader.readBool8();
    CTarnoBehaviourActionLists::read(reader, {&Action});
}

} // namespace scene
} // namespace irr
