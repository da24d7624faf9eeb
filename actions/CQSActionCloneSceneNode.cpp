/*
 * Clones a target node and runs the action's own list with the clone as current node. If the
 * target is not found or cloning fails, the list does not run.
 */
#include "actions/CQSActionCloneSceneNode.h"

#include "actions/IQSRecordVisitor.h"
#include "engine/CTarnoSceneNodeCloner.h"

using namespace irr;

void CQSActionCloneSceneNode::execute(scene::ISceneNode* currentNode,
                                      scene::ISceneManager* sceneManager)
{
    if (!currentNode || !sceneManager)
        return;
    scene::ISceneNode* node = Target.resolve(currentNode, sceneManager);
    if (!node)
        return;
    scene::ISceneNode* clone = scene::CTarnoSceneNodeCloner::cloneSceneNode(node, sceneManager);
    if (!clone)
        return;
    // Done before the list runs, so an action in it can still hide the clone.
    clone->setVisible(true);
    CloneActions.run(clone, sceneManager);
}

void CQSActionCloneSceneNode::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitTarget("Clone which SceneNode", Target);
    visitor.visitReserved();
    visitor.visitActionList("Action to do with clone", CloneActions);
}
