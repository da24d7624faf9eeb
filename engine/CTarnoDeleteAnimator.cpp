/*
 * Queues a node for deletion on the first call past the finish time; Finished blocks repeats.
 */
#include "engine/CTarnoDeleteAnimator.h"

namespace irr
{
namespace scene
{

void CTarnoDeleteAnimator::animateNode(ISceneNode* node, u32 timeMs)
{
    if (Finished || !node || timeMs <= FinishTime)
        return;
    Finished = true;
    node->getSceneManager()->addToDeletionQueue(node);
}

} // namespace scene
} // namespace irr
