/*
 * Sets, clears or flips the visible flag of one scene node when the action runs. The mode picks
 * the change and the target is resolved at each run; with no node found nothing happens. The
 * attribute methods and the record visitor share the same two names for these values.
 */
#include "actions/CQSActionMakeSceneNodeInvisible.h"

#include "actions/IQSRecordVisitor.h"
#include "engine/TarnoAttributeEnums.h"

using namespace irr;

namespace
{

// The stored mode is used as the index into this list, so the entries must keep the order of the
// mode values; the null ends the list.
const c8* const ModeNames[] = {"Make Invisible", "Make Visible", "Toggle Visibility", nullptr};
const c8* const ModeAttribute = "Visibility change type";
const c8* const TargetAttribute = "Change which SceneNode";

} // namespace

void CQSActionMakeSceneNodeInvisible::execute(scene::ISceneNode* currentNode,
                                              scene::ISceneManager* sceneManager)
{
    if (!currentNode || !sceneManager)
        return;
    scene::ISceneNode* node = Target.resolve(currentNode, sceneManager);
    if (!node)
        return;
    switch (Mode)
    {
    case EM_MAKE_INVISIBLE:
        node->setVisible(false);
        break;
    case EM_MAKE_VISIBLE:
        node->setVisible(true);
        break;
    case EM_TOGGLE:
        // Irrlicht's isVisible() reports the node's own flag, so a node hidden only through its
        // parent counts as visible and is switched off here.
        node->setVisible(!node->isVisible());
        break;
    default:
        break;
    }
}

void CQSActionMakeSceneNodeInvisible::serializeAttributes(io::IAttributes* out,
                                                          scene::ISceneManager* sceneManager,
                                                          io::SAttributeReadWriteOptions*) const
{
    // A mode outside the known range is written as the toggle entry, which keeps the index inside
    // ModeNames.
    out->addEnum(ModeAttribute, Mode >= EM_MAKE_INVISIBLE && Mode <= EM_TOGGLE ? Mode : EM_TOGGLE,
                 ModeNames);
    Target.serializeAttribute(out, TargetAttribute, sceneManager);
}

void CQSActionMakeSceneNodeInvisible::deserializeAttributes(io::IAttributes* in,
                                                            scene::ISceneManager* sceneManager,
                                                            io::SAttributeReadWriteOptions*)
{
    Mode = getAttributeEnumIndex(in, ModeAttribute, ModeNames, Mode);
    Target.deserializeAttribute(in, TargetAttribute, sceneManager);
}

void CQSActionMakeSceneNodeInvisible::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitInt32(ModeAttribute, Mode);
    visitor.visitTarget(TargetAttribute, Target);
    visitor.visitReserved();
}
