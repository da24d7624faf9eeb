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

} // namespace scene
} // namespace irr
