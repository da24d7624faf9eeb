/*
 * Switches a skinned mesh node to a frame range chosen by name. The mesh's own ranges are searched
 * first, so one called "All" or "None" wins over the built-in meaning of that word. Where a speed
 * is applied, it is converted to the unit the node counts in.
 */
#include "engine/TarnoAnimationByName.h"

#include "engine/CTarnoAnimationRanges.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/TarnoNumbers.h"

namespace irr
{
namespace scene
{

namespace
{

//! Ranges and meshes give frames per second; our animated node counts frames per
//! millisecond, the engine's per second.
void setSpeed(IAnimatedMeshSceneNode* node, f32 framesPerSecond)
{
    // Zero leaves the node at the speed it already has.
    if (framesPerSecond == 0.f)
        return;
    const bool perMillisecond = s32(node->getType()) == ETNT_ANIMATED_MESH;
    // 30 becomes 0.03 on our animated node and stays 30 on others.
    node->setAnimationSpeed(perMillisecond ? framesPerSecond * 0.001f : framesPerSecond);
}

} // namespace

bool setAnimationByName(IAnimatedMeshSceneNode* node, const core::stringc& name)
{
    IAnimatedMesh* mesh = node ? node->getMesh() : nullptr;
    if (!mesh || mesh->getMeshType() != EAMT_SKINNED)
        return false;
    for (const STarnoAnimationRange& range : CTarnoAnimationRanges::get(mesh))
        if (range.Name.equals_ignore_case(name))
        {
            node->setFrameLoop(saturatingToS32(range.Begin), saturatingToS32(range.End));
            setSpeed(node, range.Speed);
            return true;
        }
    if (name.equals_ignore_case("All"))
    {
        node->setFrameLoop(0, saturatingToS32(mesh->getFrameCount()));
        setSpeed(node, mesh->getAnimationSpeed());
        return true;
    }
    if (name.equals_ignore_case("None"))
    {
        // The speed is untouched here, since the loop holds a single frame.
        node->setFrameLoop(0, 0);
        return true;
    }
    return false;
}

} // namespace scene
} // namespace irr
