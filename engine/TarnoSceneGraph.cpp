/*
 * Tells whether a node is attached to a scene by climbing its parents, and collects a subtree's
 * nodes by id in one recursive walk.
 */
#include "engine/TarnoSceneGraph.h"

namespace irr
{
namespace scene
{

bool isInSceneGraph(ISceneNode* node, ISceneManager* sceneManager)
{
    ISceneNode* root = sceneManager->getRootSceneNode();
    for (; node; node = node->getParent())
        if (node == root)
            return true;
    return false;
}

namespace
{

void addToIndex(ISceneNode* node, TNodeIdIndex& index)
{
    // emplace keeps an existing entry, so the first node visited wins a duplicate id.
    index.emplace(node->getID(), node);
    for (ISceneNode* child : node->getChildren())
        addToIndex(child, index);
}

} // namespace

TNodeIdIndex indexNodesById(ISceneNode* start)
{
    TNodeIdIndex index;
    if (start)
        addToIndex(start, index);
    return index;
}

} // namespace scene
} // namespace irr
