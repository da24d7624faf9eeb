/*
 * Turns a node each frame, either at a steady rate scaled by elapsed time or along an arc between
 * two rotations. animateNode picks the mode from TargetMode, which setRotationTarget switches on.
 * The modes share fields: LastTimeMs is the time of the last step in steady mode but the fixed
 * start of the turn in target mode.
 */
#include "behaviours/CTarnoAnimatorRotation.h"

namespace irr
{
namespace scene
{

namespace
{
// The rotation setting is in degrees per this many milliseconds.
constexpr f32 RotationStepMs = 10.f;
} // namespace

CTarnoAnimatorRotation::CTarnoAnimatorRotation(ISceneManager* sceneManager,
                                               gui::ICursorControl* cursorControl)
    : CTarnoBehaviourBase(sceneManager, cursorControl), LastTimeMs(getEngineTime())
{
}

void CTarnoAnimatorRotation::animateNode(ISceneNode* node, u32 timeMs)
{
    if (!node)
        return;
    if (TargetMode)
    {
        animateToTarget(node, timeMs);
        return;
    }
    if (timeMs == LastTimeMs)
        return;
    // Reading the unsigned difference as signed makes a clock set back give a small negative step
    // instead of a huge one. After 25 ms there are 2.5 steps, so 0.3 degrees adds 0.75.
    const f32 steps = static_cast<f32>(static_cast<s32>(timeMs - LastTimeMs)) / RotationStepMs;
    node->setRotation(node->getRotation() + Rotation * steps);
    LastTimeMs = timeMs;
}

void CTarnoAnimatorRotation::setRotationTarget(const core::vector3df& targetRotation,
                                               const core::vector3df& startRotation, u32 endTimeMs)
{
    TargetMode = true;
    Rotation = targetRotation;
    StartRotation = startRotation;
    LastTimeMs = getEngineTime();
    EndTimeMs = endTimeMs;
}

void CTarnoAnimatorRotation::animateToTarget(ISceneNode* node, u32 timeMs)
{
    // A turn of zero length would divide by zero below.
    if (LastTimeMs == EndTimeMs)
        return;
    const f32 f = static_cast<f32>(static_cast<s32>(timeMs - LastTimeMs)) /
                  static_cast<f32>(static_cast<s32>(EndTimeMs - LastTimeMs));
    if (f > 1.f)
    {
        node->setRotation(Rotation);
        // The node drops this behaviour: nothing of it may be touched after this call.
        node->removeAnimator(this);
        return;
    }
    // Quaternions take radians while node rotations are in degrees, hence the conversions here and
    // after toEuler.
    core::quaternion from(StartRotation * core::DEGTORAD);
    core::quaternion to(Rotation * core::DEGTORAD);
    core::quaternion between;
    between.slerp(from, to, f);
    core::vector3df euler;
    between.toEuler(euler);
    node->setRotation(euler * core::RADTODEG);
}

void CTarnoAnimatorRotation::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitVector3("Rotation", Rotation);
}

} // namespace scene
} // namespace irr
