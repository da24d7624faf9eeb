/*
 * Finds, plays and measures named frame ranges on animated-mesh nodes. Each function first narrows
 * the node by its type and looks the name up in its mesh. Frame bounds go through the same
 * saturating conversion when set and when compared, so a range that was started is recognised
 * later.
 */
#include "behaviours/TarnoNamedAnimations.h"

#include "engine/CTarnoAnimationRanges.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/TarnoNumbers.h"

namespace irr
{
namespace scene
{

namespace
{

const f32 SameSpeedTolerance = 0.000001f;
//! Ranges give frames per second; animated-mesh nodes play frames per millisecond.
const f32 MsPerSecond = 1000.f;

IAnimatedMeshSceneNode* asAnimatedMesh(ISceneNode* node)
{
    if (!node)
        return nullptr;
    const s32 type = s32(node->getType());
    // The type check is what makes the static_cast below valid, so any type added here must derive
    // from IAnimatedMeshSceneNode.
    if (type != ESNT_ANIMATED_MESH && type != ETNT_ANIMATED_MESH)
        return nullptr;
    return static_cast<IAnimatedMeshSceneNode*>(node);
}

} // namespace

const STarnoAnimationRange* findNamedAnimation(ISceneNode* node, const core::stringc& name)
{
    IAnimatedMeshSceneNode* mesh = asAnimatedMesh(node);
    return mesh && mesh->getMesh() ? CTarnoAnimationRanges::find(mesh->getMesh(), name) : nullptr;
}

void playNamedAnimation(ISceneNode* node, const core::stringc& name, bool loop, bool backwards)
{
    IAnimatedMeshSceneNode* mesh = asAnimatedMesh(node);
    if (!mesh || !mesh->getMesh())
        return;
    const STarnoAnimationRange* range = CTarnoAnimationRanges::find(mesh->getMesh(), name);
    if (!range)
    {
        mesh->setFrameLoop(0, 0);
        mesh->setLoopMode(false);
        return;
    }
    // A range at 30 frames per second gives 0.03, or -0.03 backwards.
    const f32 speed = (backwards ? -range->Speed : range->Speed) / MsPerSecond;
    const s32 begin = saturatingToS32(range->Begin);
    const s32 end = saturatingToS32(range->End);
    // Repeated calls leave a running animation where it is; loop is not applied in that case
    // either.
    if (mesh->getStartFrame() == begin && mesh->getEndFrame() == end &&
        core::equals(mesh->getAnimationSpeed(), speed, SameSpeedTolerance))
        return;
    mesh->setFrameLoop(begin, end);
    // A range with speed zero leaves the node's present speed in place.
    if (speed != 0.f)
        mesh->setAnimationSpeed(speed);
    mesh->setLoopMode(loop);
}

bool isPlayingNamedAnimation(ISceneNode* node, const core::stringc& name)
{
    const STarnoAnimationRange* range = findNamedAnimation(node, name);
    if (!range)
        return false;
    // A range was found, so asAnimatedMesh has already accepted this node's type.
    auto* mesh = static_cast<IAnimatedMeshSceneNode*>(node);
    return mesh->getStartFrame() == saturatingToS32(range->Begin) &&
           mesh->getEndFrame() == saturatingToS32(range->End);
}

u32 namedAnimationLengthMs(ISceneNode* node, const core::stringc& name, u32 fallbackMs)
{
    const STarnoAnimationRange* range = findNamedAnimation(node, name);
    if (!range || core::iszero(range->Speed))
        return fallbackMs;
    // Frames 10 to 40 at speed 15 take 30 / 15 = 2 seconds, so 2000. The absolute value covers
    // negative speeds and reversed ranges, and saturating caps the huge result of a tiny speed.
    return u32(core::max_(
        0, saturatingToS32(core::abs_((range->End - range->Begin) / range->Speed) * MsPerSecond)));
}

} // namespace scene
} // namespace irr
