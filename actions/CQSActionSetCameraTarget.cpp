/*
 * Works out a new look-at point for a camera and either sets it at once or hands it to an animated
 * move. The mode decides how the point is formed from the vector, the camera and another node.
 */
#include "actions/CQSActionSetCameraTarget.h"

#include "actions/IQSRecordVisitor.h"
#include "actions/QSAnimatedChanges.h"
#include "engine/ETarnoNodeTypes.h"

using namespace irr;

namespace
{

const c8* const ModeNames[] = {"Set fixed 3D Position", "Move by a vector",
                               "Set relative to a scene node", nullptr};

} // namespace

void CQSActionSetCameraTarget::execute(scene::ISceneNode* currentNode,
                                       scene::ISceneManager* sceneManager)
{
    if (!currentNode || !sceneManager)
        return;
    scene::ICameraSceneNode* camera = scene::asCamera(Camera.resolve(currentNode, sceneManager));
    if (!camera)
        return;
    const core::vector3df target = newTarget(camera, currentNode, sceneManager);
    // The time must be at least 1 before the cast to unsigned, as a negative value would become a
    // huge one. If no move is added, the target is set at once below.
    if ((Flags & AnimatedFlag) && TimeMs >= 1 &&
        addStraightMove(camera, sceneManager, camera->getTarget(), target, u32(TimeMs), true))
        return;
    camera->setTarget(target);
}

core::vector3df CQSActionSetCameraTarget::newTarget(scene::ICameraSceneNode* camera,
                                                    scene::ISceneNode* currentNode,
                                                    scene::ISceneManager* sceneManager) const
{
    switch (Mode)
    {
    case EM_FIXED:
        return Vector;
    case EM_MOVE_BY:
        // Counts from the camera's position, not its present target: a camera at (0, 10, 0) with
        // Vector (0, 0, 5) looks at (0, 10, 5).
        return camera->getPosition() + Vector;
    case EM_RELATIVE_TO_NODE:
    {
        scene::ISceneNode* other = RelativeTo.resolve(currentNode, sceneManager);
        // Without the other node the present target is returned, so the view stays as it is.
        return other ? other->getPosition() + Vector : camera->getTarget();
    }
    default:
        return camera->getTarget();
    }
}

void CQSActionSetCameraTarget::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitEnum("Set position type", Mode, ModeNames);
    visitor.visitTarget("Change which Camera", Camera);
    // The field's name depends on Mode, so Mode has to be visited first.
    visitor.visitVector3(Mode == EM_MOVE_BY ? "Vector" : "Position", Vector);
    visitor.visitTargetFlagFirst("Relative to which SceneNode", RelativeTo);
    visitor.visitInt32("Move Animated", Flags);
    // The time is part of the record only when the animated bit is set, so Flags must be visited
    // before this test.
    if (Flags & AnimatedFlag)
        visitor.visitInt32("Time to move (ms)", TimeMs);
}
