/*
 * Works out a new position for a target node and puts the node there, at once or as a timed move.
 * execute() resolves the target, newPosition() turns the mode and vector into a point, and
 * facingMove() and randomInArea() handle the two longer cases. What Vector means depends on Mode:
 * a point, an offset, a length or a corner of a box. Modes that lack what they need give back the
 * present position.
 */
#include "actions/CQSActionChangeSceneNodePosition.h"

#include "actions/IQSRecordVisitor.h"
#include "actions/QSAnimatedChanges.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/VantorServices.h"

using namespace irr;

namespace
{

// The names stand in the order of the EMode values, and nullptr ends the list.
const c8* const ModeNames[] = {"Set fixed 3D Position",
                               "Move by a vector",
                               "Set relative to a scene node",
                               "Move by vector into facing direction",
                               "Set to random position in area",
                               "Set relative to last bullet impact",
                               nullptr};
//! Set by the shoot action and the fly-straight behaviour in the scene's parameters.
const c8* const ImpactParameter = "BulletPositionImpact";
//! Random positions are picked on a grid of this many steps per axis.
const s32 RandomSteps = 1000;

// Names the attribute for Vector according to its role in the mode. The same member thus appears
// as Position, MinPosition or Vector, and visitFields must have Mode before it can ask.
const c8* vectorAttribute(s32 mode)
{
    switch (mode)
    {
    case CQSActionChangeSceneNodePosition::EM_FIXED:
    case CQSActionChangeSceneNodePosition::EM_RELATIVE_TO_NODE:
        return "Position";
    case CQSActionChangeSceneNodePosition::EM_RANDOM_IN_AREA:
        return "MinPosition";
    default:
        return "Vector";
    }
}

} // namespace

void CQSActionChangeSceneNodePosition::execute(scene::ISceneNode* currentNode,
                                               scene::ISceneManager* sceneManager)
{
    if (!currentNode || !sceneManager)
        return;
    scene::ISceneNode* node = Target.resolve(currentNode, sceneManager);
    if (!node)
        return;
    const core::vector3df position = newPosition(node, currentNode, sceneManager);
    // The time is tested before the cast to u32, so a negative one never becomes a huge duration.
    // If the flag is clear, the time is below 1 or the move is not added, the node jumps to the
    // position below.
    if ((Flags & AnimatedFlag) && TimeMs >= 1 &&
        addStraightMove(node, sceneManager, node->getPosition(), position, u32(TimeMs), false))
        return;
    node->setPosition(position);
}

core::vector3df
CQSActionChangeSceneNodePosition::newPosition(scene::ISceneNode* node,
                                              scene::ISceneNode* currentNode,
                                              scene::ISceneManager* sceneManager) const
{
    const core::vector3df current = node->getPosition();
    switch (Mode)
    {
    case EM_FIXED:
        return Vector;
    case EM_MOVE_BY:
        return current + Vector;
    case EM_RELATIVE_TO_NODE:
    {
        // The other node is resolved from currentNode, the node the action runs for, and not from
        // the node being moved.
        scene::ISceneNode* other = RelativeTo.resolve(currentNode, sceneManager);
        return other ? other->getPosition() + Vector : current;
    }
    case EM_FACING_DIRECTION:
        return current + facingMove(node);
    case EM_RANDOM_IN_AREA:
        return vantor::VantorServices::getSharedRandomizer() ? randomInArea() : current;
    case EM_RELATIVE_TO_IMPACT:
    {
        io::IAttributes* parameters = sceneManager->getParameters();
        // Until an impact has been stored in the scene's parameters there is nothing to be
        // relative to, so the node stays where it is.
        if (parameters && parameters->existsAttribute(ImpactParameter))
            return parameters->getAttributeAsVector3d(ImpactParameter) + Vector;
        return current;
    }
    default:
        return current;
    }
}

// Only the length of Vector counts here, not its direction: (3, 4, 0) moves the node 5 units the
// way it faces.
core::vector3df CQSActionChangeSceneNodePosition::facingMove(scene::ISceneNode* node) const
{
    core::vector3df direction(1.f, 0.f, 0.f);
    if (node->getType() == scene::ESCENE_NODE_TYPE(scene::ETNT_CAMERA))
    {
        auto* camera = static_cast<scene::ICameraSceneNode*>(node);
        // A camera's facing is taken from its target point instead of its rotation. If target and
        // position coincide, the direction is zero, normalizing leaves it zero and the camera does
        // not move.
        direction = camera->getTarget() - camera->getPosition();
    }
    else
    {
        node->getAbsoluteTransformation().rotateVect(direction);
    }
    // Normalizing also removes any scale the node's transformation put into the direction.
    return direction.normalize() * Vector.getLength();
}

// Needs the shared randomizer to exist, which newPosition() checks before calling. Vector and
// MaxPosition may be any two opposite corners, since they are sorted axis by axis first.
core::vector3df CQSActionChangeSceneNodePosition::randomInArea() const
{
    IRandomizer* randomizer = vantor::VantorServices::getSharedRandomizer();
    core::vector3df low(core::min_(Vector.X, MaxPosition.X), core::min_(Vector.Y, MaxPosition.Y),
                        core::min_(Vector.Z, MaxPosition.Z));
    core::vector3df high(core::max_(Vector.X, MaxPosition.X), core::max_(Vector.Y, MaxPosition.Y),
                         core::max_(Vector.Z, MaxPosition.Z));
    core::vector3df result;
    f32* axes[] = {&result.X, &result.Y, &result.Z};
    const f32 lows[] = {low.X, low.Y, low.Z};
    const f32 highs[] = {high.X, high.Y, high.Z};
    // Each axis draws its own number. For an axis from 10 to 20, a drawn 2250 leaves 250, a step
    // of 0.25 and the value 12.5. Steps run from 0 to 0.999.
    for (int axis = 0; axis < 3; ++axis)
    {
        // The generator's numbers are never negative.
        const f32 step = f32(randomizer->rand() % RandomSteps) / RandomSteps;
        *axes[axis] = lows[axis] + step * (highs[axis] - lows[axis]);
    }
    return result;
}

// The order is the record layout, so moving a line changes the format. Mode and Flags come before
// the fields that depend on them; a field that is skipped keeps the value it had.
void CQSActionChangeSceneNodePosition::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitEnum("Set position type", Mode, ModeNames);
    visitor.visitTarget("Change which SceneNode", Target);
    visitor.visitVector3(vectorAttribute(Mode), Vector);
    if (Mode == EM_RANDOM_IN_AREA)
        visitor.visitVector3("MaxPosition", MaxPosition);
    visitor.visitTargetFlagFirst("Relative to which SceneNode", RelativeTo);
    visitor.visitInt32("Move Animated", Flags);
    if (Flags & AnimatedFlag)
        visitor.visitInt32("Time to move (ms)", TimeMs);
}
