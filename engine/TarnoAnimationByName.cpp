#include "engine/TarnoAnimationByName.h"

#include "engine/CTarnoAnimationRanges.h"

namespace irr
{
namespace scene
{

bool setAnimationByName(IAnimatedMeshSceneNode* node, const core::stringc& name)
{
    IAnimatedMesh* mesh = node ? node->getMesh() : nullptr;
    if (!mesh || mesh->getMeshType() != EAMT_SKINNED)
        return false;
    for (const STarnoAnimationRange& range : CTarnoAnimationRanges::get(mesh))
        if (range.Name.equals_ignore_case(name))
        {
            node->setFrameLoop(s32(range.Begin), s32(range.End));
            if (range.Speed != 0.f)
                node->setAnimationSpeed(range.Speed);
            return true;
        }
    if (name.equals_ignore_case("All"))
    {
        node->setFrameLoop(0, s32(mesh->getFrameCount()));
        if (mesh->getAnimationSpeed() != 0.f)
            node->setAnimationSpeed(mesh->getAnimationSpeed());
        return true;
    }
    if (name.equals_ignore_case("None"))
    {
        node->setFrameLoop(0, 0);
        return true;
    }
    return false;
}

} // namespace scene
} // namespace irr
