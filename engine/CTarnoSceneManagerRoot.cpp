/*
 * Sets up a parentless scene node with id -1 for other nodes to hang from.
 */
#include "engine/CTarnoSceneManagerRoot.h"

#include "engine/ETarnoNodeTypes.h"

namespace irr
{
namespace scene
{

CTarnoSceneManagerRoot::CTarnoSceneManagerRoot(ISceneManager* manager)
    : ISceneNode(nullptr, manager, -1), Box(0, 0, 0, 0, 0, 0)
{
    // The empty box gives culling nothing meaningful to test.
    setAutomaticCulling(EAC_OFF);
}

ESCENE_NODE_TYPE CTarnoSceneManagerRoot::getType() const
{
    return static_cast<ESCENE_NODE_TYPE>(ETNT_SCENE_MANAGER_ROOT);
}

} // namespace scene
} // namespace irr
