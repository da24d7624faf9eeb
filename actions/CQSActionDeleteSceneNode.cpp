/*
 * Queues a target node for deletion instead of removing it on the spot. The delay applies when the
 * scene manager is a CTarnoSceneManager; otherwise the plain queue takes the node without one.
 */
#include "actions/CQSActionDeleteSceneNode.h"

#include "actions/IQSRecordVisitor.h"
#include "engine/CTarnoSceneManager.h"

using namespace irr;

void CQSActionDeleteSceneNode::execute(scene::ISceneNode* currentNode,
                                       scene::ISceneManager* sceneManager)
{
    if (!currentNode || !sceneManager)
        return;
    scene::ISceneNode* node = Target.resolve(currentNode, sceneManager);
    if (!node)
        return;
    // A negative delay counts as none; cast directly, -1 would become 4294967295 ms.
    const u32 delay = DelayMs > 0 ? u32(DelayMs) : 0;
    if (scene::CTarnoSceneManager* manager = scene::CTarnoSceneManager::from(sceneManager))
        manager->addToDeletionQueue(node, delay);
    else
        sceneManager->addToDeletionQueue(node);
}

void CQSActionDeleteSceneNode::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitTarget("Delete which SceneNode", Target);
    visitor.visitInt32("Time until Deletion (ms)", DelayMs);
    visitor.visitReserved();
}
