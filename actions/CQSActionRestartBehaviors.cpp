/*
 * Finds the target node and restarts those of its animators that offer the restart interface. The
 * target is the action's only setting, and the attribute methods, the id replacement and the
 * record visitor all pass their work on to it.
 */
#include "actions/CQSActionRestartBehaviors.h"

#include "actions/IQSRecordVisitor.h"
#include "engine/ITarnoAnimatorExtras.h"

using namespace irr;

namespace
{

const c8* const TargetAttribute = "Change which SceneNode";

} // namespace

void CQSActionRestartBehaviors::execute(scene::ISceneNode* currentNode,
                                        scene::ISceneManager* sceneManager)
{
    if (!currentNode || !sceneManager)
        return;
    scene::ISceneNode* node = Target.resolve(currentNode, sceneManager);
    if (!node)
        return;
    // Animators without ITarnoAnimatorExtras, such as plain Irrlicht ones, fail the cast and are
    // skipped. The loop walks the node's own list, so a restart() must not remove the animator
    // being visited.
    for (scene::ISceneNodeAnimator* behaviour : node->getAnimators())
        if (auto* extras = dynamic_cast<scene::ITarnoAnimatorExtras*>(behaviour))
            extras->restart();
}

void CQSActionRestartBehaviors::serializeAttributes(io::IAttributes* out,
                                                    scene::ISceneManager* sceneManager,
                                                    io::SAttributeReadWriteOptions*) const
{
    Target.serializeAttribute(out, TargetAttribute, sceneManager);
}

void CQSActionRestartBehaviors::deserializeAttributes(io::IAttributes* in,
                                                      scene::ISceneManager* sceneManager,
                                                      io::SAttributeReadWriteOptions*)
{
    Target.deserializeAttribute(in, TargetAttribute, sceneManager);
}

void CQSActionRestartBehaviors::replaceSceneNodeId(s32 oldId, s32 newId)
{
    Target.replaceSceneNodeId(oldId, newId);
}

void CQSActionRestartBehaviors::visitFields(IQSRecordVisitor& visitor)
{
    // The target comes before the reserved field in the record, so the two calls must keep this
    // order.
    visitor.visitTarget(TargetAttribute, Target);
    visitor.visitReserved();
}
