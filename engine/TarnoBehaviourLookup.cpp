/*
 * Finds behaviours by their numeric type, on one node or across a whole subtree, by plain linear
 * search without any cache.
 */
#include "engine/TarnoBehaviourLookup.h"

namespace irr
{
namespace scene
{

ISceneNodeAnimator* findBehaviourOfType(ISceneNode* node, s32 typeId)
{
    if (!node)
        return nullptr;
    for (ISceneNodeAnimator* behaviour : node->getAnimators())
    {
        if (static_cast<s32>(behaviour->getType()) == typeId)
            return behaviour;
    }
    return nullptr;
}

namespace
{
void collect(ISceneNode* node, s32 typeId, std::vector<ISceneNode*>& found)
{
    // Tested per node, not per behaviour, so a node with two matching behaviours is still listed
    // once.
    if (findBehaviourOfType(node, typeId))
        found.push_back(node);
    for (ISceneNode* child : node->getChildren())
        collect(child, typeId, found);
}
} // namespace

std::vector<ISceneNode*> collectNodesWithBehaviour(ISceneNode* root, s32 typeId)
{
    std::vector<ISceneNode*> found;
    // A null root gives an empty list.
    if (root)
        collect(root, typeId, found);
    return found;
}

} // namespace scene
} // namespace irr
