/*
 * Turns a target node to a given rotation or by a given amount, at once or over time. execute()
 * works out the final angles first, then hands them to addTurn() or sets them directly when no
 * turn was added.
 */
#include "actions/CQSActionChangeSceneNodeRotation.h"

#include "actions/IQSRecordVisitor.h"
#include "actions/QSAnimatedChanges.h"

using namespace irr;

namespace
{

const c8* const ModeNames[] = {"Set absolute rotation", "Rotate by the rotation", nullptr};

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
    // No lower bound on the time: a turn of no time stays on the node and never turns it.
    if ((Flags & AnimatedFlag) &&
        addTurn(node, sceneManager, node->getRotation(), rotation, u32(core::max_(TimeMs, 0))))
        return;
    node->setRotation(rotation);
}

void CQSActionChangeSceneNodeRotation::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitEnum("Set rotation type", Mode, ModeNames);
    visitor.visitTarget("Change which SceneNode", Target);
    visitor.visitVector3("Vector", Vector);
    visitor.visitInt32("Rotate Animated", Flags);
    // Flags must be visited first, since its value decides whether the record holds a time.
    if (Flags & AnimatedFlag)
        visitor.visitInt32("Time to rotate (ms)", TimeMs);
}
