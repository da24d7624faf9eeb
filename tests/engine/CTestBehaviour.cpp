/*
 * Queues the animated node for deletion once, clearing the flag first so that later frames don't
 * repeat it.
 */
#include "tests/engine/CTestBehaviour.h"

#include "engine/CTarnoSceneManager.h"

void CTestBehaviour::animateNode(irr::scene::ISceneNode* node, irr::u32 timeMs)
{
    if (!QueueOnAnimate)
        return;
    QueueOnAnimate = false;
    irr::scene::CTarnoSceneManager::from(node->getSceneManager())
        ->addToDeletionQueue(node, QueueDelay);
}
