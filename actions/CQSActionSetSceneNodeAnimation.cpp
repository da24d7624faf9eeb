#include "actions/CQSActionSetSceneNodeAnimation.h"

#include "actions/IQSRecordVisitor.h"
#include "engine/CTarnoAnimationRanges.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/TarnoNumbers.h"

using namespace irr;

namespace
{

const c8* const WholeMesh = "All";
const c8* const NoAnimation = "None";

const scene::STarnoAnimationRange* findRange(const scene::IAnimatedMesh* mesh,
                                             const core::stringc& name)
{
    for (const scene::STarnoAnimationRange& range : scene::CTarnoAnimationRanges::get(mesh))
        if (range.Name.equals_ignore_case(name))
            return &range;
    return nullptr;
}

//! Ranges and meshes give frames per second; our animated node counts frames per
//! millisecond, the engine's per second.
void setSpeed(scene::IAnimatedMeshSceneNode* node, f32 framesPerSecond)
{
    if (framesPerSecond == 0.f)
        return;
    const bool perMillisecond = s32(node->getType()) == scene::ETNT_ANIMATED_MESH;
    node->setAnimationSpeed(perMillisecond ? framesPerSecond * 0.001f : framesPerSecond);
}

//! The node as an animated mesh node showing a skinned mesh, or null.
scene::IAnimatedMeshSceneNode* skinnedNode(scene::ISceneNode* node)
{
    const s32 type = node->getType();
    if (type != scene::ESNT_ANIMATED_MESH && type != scene::ETNT_ANIMATED_MESH)
        return nullptr;
    auto* animated = static_cast<scene::IAnimatedMeshSceneNode*>(node);
    scene::IAnimatedMesh* mesh = animated->getMesh();
    return mesh && mesh->getMeshType() == scene::EAMT_SKINNED ? animated : nullptr;
}

} // namespace

void CQSActionSetSceneNodeAnimation::execute(scene::ISceneNode* currentNode,
                                             scene::ISceneManager* sceneManager)
{
    if (!currentNode || !sceneManager)
        return;
    scene::ISceneNode* target = Target.resolve(currentNode, sceneManager);
    scene::IAnimatedMeshSceneNode* node = target ? skinnedNode(target) : nullptr;
    if (!node)
        return;
    scene::IAnimatedMesh* mesh = node->getMesh();
    if (const scene::STarnoAnimationRange* range = findRange(mesh, AnimationName))
    {
        node->setFrameLoop(saturatingToS32(range->Begin), saturatingToS32(range->End));
        setSpeed(node, range->Speed);
    }
    else if (AnimationName.equals_ignore_case(WholeMesh))
    {
        node->setFrameLoop(0, saturatingToS32(mesh->getFrameCount()));
        setSpeed(node, mesh->getAnimationSpeed());
    }
    else if (AnimationName.equals_ignore_case(NoAnimation))
    {
        node->setFrameLoop(0, 0);
    }
    else
    {
        return;
    }
    node->setLoopMode(Loop);
}

void CQSActionSetSceneNodeAnimation::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitTarget("Change which SceneNode", Target);
    visitor.visitBool8("Loop", Loop);
    visitor.visitString("Animation Name", AnimationName);
    visitor.visitReserved();
}
