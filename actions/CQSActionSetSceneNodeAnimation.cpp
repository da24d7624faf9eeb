/*
 * Starts a named animation on the target node if it is an animated mesh of either the engine's or
 * the program's own type.
 */
#include "actions/CQSActionSetSceneNodeAnimation.h"

#include "actions/IQSRecordVisitor.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/TarnoAnimationByName.h"

using namespace irr;

void CQSActionSetSceneNodeAnimation::execute(scene::ISceneNode* currentNode,
                                             scene::ISceneManager* sceneManager)
{
    if (!currentNode || !sceneManager)
        return;
    scene::ISceneNode* target = Target.resolve(currentNode, sceneManager);
    // A missing target counts as type 0, so the type test below turns it away too.
    const s32 type = target ? s32(target->getType()) : 0;
    if (type != scene::ESNT_ANIMATED_MESH && type != scene::ETNT_ANIMATED_MESH)
        return;
    auto* node = static_cast<scene::IAnimatedMeshSceneNode*>(target);
    // An animation name that is refused leaves the loop mode as it was.
    if (scene::setAnimationByName(node, AnimationName))
        node->setLoopMode(Loop);
}

void CQSActionSetSceneNodeAnimation::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitTarget("Change which SceneNode", Target);
    visitor.visitBool8("Loop", Loop);
    visitor.visitString("Animation Name", AnimationName);
    visitor.visitReserved();
}
