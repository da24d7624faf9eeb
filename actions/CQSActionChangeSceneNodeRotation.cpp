#include "actions/CQSActionChangeSceneNodeRotation.h"

#include "actions/IQSRecordVisitor.h"

using namespace irr;

namespace
{

const c8* const ModeNames[] = {"Set absolute rotation", "Rotate by the rotation", nullptr};
const c8* const FlagNames[] = {"Rotate Animated", nullptr};

} // namespace

void CQSActionChangeSceneNodeRotation::execute(scene::ISceneNode* currentNode,
                                               scene::ISceneManager* sceneManager)
{
    if (!currentNode || !sceneManager)
        return;
    scene::ISceneNode* node = Target.resolve(currentNode, sceneManager);
    if (!node)
        return;
    core::vector3df rotation;
    if (Mode == EM_SET)
        rotation = Vector;
    else if (Mode == EM_ROTATE_BY)
        rotation = node->getRotation() + Vector;
    node->setRotation(rotation);
}

void CQSActionChangeSceneNodeRotation::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitEnum("Set rotation type", Mode, ModeNames);
    visitor.visitTarget("Change which SceneNode", Target);
    visitor.visitVector3("Vector", Vector);
    visitor.visitInt32("Rotate Animated", Flags);
    if (Flags & AnimatedFlag)
        visitor.visitInt32("Time to rotate (ms)", TimeMs);
}
