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

} // namespace scene
} // namespace irr
