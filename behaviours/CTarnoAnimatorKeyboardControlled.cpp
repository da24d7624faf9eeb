/*
 * Moves one node as a character from key states. OnEvent merely records which mapped actions and
 * whether Shift are down; animateNode reads that record once a frame and does the moving. A frame
 * runs in a fixed order: bind to the node, check whether movement is allowed, turn, compute the
 * step, apply it with its animation, then jump. stepMove and move share CurrentSpeed and
 * LastDirectionForward, which let the node coast after the keys are released when acceleration is
 * on.
 */
#include "behaviours/CTarnoAnimatorKeyboardControlled.h"

#include "behaviours/CTarnoAnimator3rdPersonCamera.h"
#include "behaviours/TarnoNamedAnimations.h"
#include "engine/CTarnoSceneManager.h"
#include "engine/TarnoBehaviourLookup.h"
#include "engine/TarnoNumbers.h"

#include <cmath>

namespace irr
{
namespace scene
{

namespace
{
const c8* const DisableWithoutActiveCameraAttribute = "DisableWithoutActiveCamera";
const c8* const UseAccelerationAttribute = "UseAcceleration";
const c8* const PauseAfterJumpAttribute = "PauseAfterJump";

// Flag bits of the record.
constexpr s32 DisableWithoutActiveCameraFlag = 1;
constexpr s32 UseAccelerationFlag = 2;
constexpr s32 PauseAfterJumpFlag = 4;

constexpr f32 MsPerSecond = 1000.f;
// Gravity whose magnitude is at or below this counts as none, which keeps jump() from dividing by
// zero or nearly zero.
constexpr f32 NoGravityTolerance = 0.000001f;
// The jump pause is this many ms per unit of jump speed over gravity.
constexpr f32 JumpPauseScale = 2000.f;

} // namespace

CTarnoAnimatorKeyboardControlled::CTarnoAnimatorKeyboardControlled(
    ISceneManager* sceneManager, gui::ICursorControl* cursorControl)
    : CTarnoBehaviourBase(sceneManager, cursorControl), KeyMap(SCamKeyMap::defaultMap())
{
}

CTarnoAnimatorKeyboardControlled::~CTarnoAnimatorKeyboardControlled()
{
    // Unregisters only what bind() registered; a node that was unbound earlier has already cleared
    // the flag.
    if (Registered)
        unregisterEventReceiver();
}

void CTarnoAnimatorKeyboardControlled::setKeyMap(const SCamKeyMap* entries, u32 count)
{
    // Copies the entries, so the caller's array need not outlive the call. A count of zero leaves
    // an empty map, and then no key changes an action.
    KeyMap.assign(entries, entries + count);
}

bool CTarnoAnimatorKeyboardControlled::OnEvent(const SEvent& event)
{
    if (event.EventType != EET_KEY_INPUT_EVENT)
        return false;
    // Taken from each key event, whatever the key, so Shift needs no entry in the map.
    ShiftHeld = event.KeyInput.Shift;
    // The first entry that matches and has a valid action wins. The range check matters because
    // Action indexes KeyHeld; an entry outside 0 to EA_COUNT - 1 is passed over and a later one
    // may still match.
    for (const SCamKeyMap& entry : KeyMap)
        if (entry.matches(event.KeyInput.Key) && entry.Action >= 0 &&
            entry.Action < SCamKeyMap::EA_COUNT)
        {
            KeyHeld[entry.Action] = event.KeyInput.PressedDown;
            break;
        }
    return false;
}

void CTarnoAnimatorKeyboardControlled::animateNode(ISceneNode* node, u32 timeMs)
{
    // Runs for a null node too, since that is how losing the node ends the event registration.
    if (node != BoundNode)
        bind(node, timeMs);
    if (!node)
        return;
    // Without this the first step would span the whole engine time since zero and throw the node
    // far away; now it spans 0 ms.
    if (FirstUpdate)
    {
        FirstUpdate = false;
        LastTimeMs = timeMs;
    }
    if (isEditor() || !mayMove(node))
        return;
    // Unsigned subtraction stays right when the millisecond counter wraps. Frames at 1000 and 1016
    // give 16.
    const f32 timeDiff = static_cast<f32>(timeMs - LastTimeMs);
    LastTimeMs = timeMs;

    // Turning comes first because stepMove reads the node's rotation, so the step already follows
    // the new facing.
    turn(node, timeDiff);
    // Null when the node has no collision response; it can then still walk, but not jump.
    auto* collision = dynamic_cast<ISceneNodeAnimatorCollisionResponse*>(
        findBehaviourOfType(node, ETBT_COLLISION_RESPONSE));
    // stepMove is an argument, so it has finished updating CurrentSpeed before the body of move()
    // tests it for coasting.
    move(node, stepMove(node, timeDiff), collision);
    // The falling test prevents a second jump in mid-air while the key stays down.
    if (held(SCamKeyMap::EA_JUMP) && collision && !collision->isFalling())
        jump(node, timeMs, collision);
}

void CTarnoAnimatorKeyboardControlled::bind(ISceneNode* node, u32 timeMs)
{
    // Counts binding as a jump, so with PauseAfterJump set a newly bound node must first wait out
    // the pause.
    LastJumpTimeMs = timeMs;
    // Keeps the result, so a registration that reports failure is neither undone later nor taken
    // as done; the next bind to a node tries again.
    if (node && !Registered)
        Registered = registerEventReceiver();
    else if (!node && Registered)
    {
        unregisterEventReceiver();
        Registered = false;
    }
    BoundNode = node;
}

bool CTarnoAnimatorKeyboardControlled::mayMove(ISceneNode* node) const
{
    if (!DisableWithoutActiveCamera || !SceneManager)
        return true;
    ICameraSceneNode* camera = SceneManager->getActiveCamera();
    // With no active camera at all the node may move, even though the setting is on.
    if (!camera)
        return true;
    auto* follower = dynamic_cast<CTarnoAnimator3rdPersonCamera*>(
        findBehaviourOfType(camera, ETBT_3RD_PERSON_CAMERA));
    return follower && follower->getFollowedNode() == node;
}

void CTarnoAnimatorKeyboardControlled::turn(ISceneNode* node, f32 timeDiff) const
{
    core::vector3df rotation = node->getRotation();
    // Degrees for this frame: at 300 degrees per second, 16 ms turn the node by 4.8.
    const f32 turned = RotateSpeed * timeDiff / MsPerSecond;
    // The strafe actions turn the node rather than move it sideways. Both held together cancel
    // out.
    if (held(SCamKeyMap::EA_STRAFE_LEFT))
        rotation.Y -= turned;
    if (held(SCamKeyMap::EA_STRAFE_RIGHT))
        rotation.Y += turned;
    node->setRotation(rotation);
}

core::vector3df CTarnoAnimatorKeyboardControlled::stepMove(ISceneNode* node, f32 timeDiff)
{
    // The right-hand matrix acts first: the local forward axis +Z gets the additional rotation,
    // then the node's own. This lets a mesh modelled facing another way still walk where it looks.
    core::matrix4 facing;
    facing.setRotationDegrees(node->getRotation());
    core::matrix4 looking;
    looking.setRotationDegrees(AdditionalRotationForLooking);
    core::vector3df direction(0.f, 0.f, 1.f);
    (facing * looking).rotateVect(direction);

    // Speeds are per millisecond, so 16 ms at 0.1 give 1.6 units.
    const f32 speed = ShiftHeld ? RunSpeed : MoveSpeed;
    f32 distance = timeDiff * speed;
    // A frame of zero length has no distance to cover and leaves the acceleration state as it was.
    if (UseAcceleration && timeDiff != 0.f)
    {
        // The speed change for a share of 1, scaled by the current top speed. At 0.1 units per ms,
        // 16 ms give 0.0016; an AccelerationSpeed of 0.1 makes that 0.00016, so reaching full
        // speed from rest takes about 10 seconds.
        const f32 change = timeDiff / MsPerSecond * speed;
        if (!held(SCamKeyMap::EA_MOVE_FORWARD) && !held(SCamKeyMap::EA_MOVE_BACKWARD))
        {
            // Zero deceleration stops the node at once. Otherwise the speed is floored at exactly
            // 0, which move() relies on to see that coasting has ended.
            CurrentSpeed = DecelerationSpeed == 0.f
                               ? 0.f
                               : core::max_(0.f, CurrentSpeed - change * DecelerationSpeed);
        }
        else
        {
            // Backward wins when both keys are held, the same choice move() makes.
            const bool forward = !held(SCamKeyMap::EA_MOVE_BACKWARD);
            if (forward != LastDirectionForward)
                CurrentSpeed = DecelerationSpeed == 0.f ? -CurrentSpeed : 0.f;
            LastDirectionForward = forward;
            // The cap follows the present top speed, so letting go of Shift at 0.2 drops the node
            // straight to a MoveSpeed of 0.1.
            CurrentSpeed = core::min_(speed, CurrentSpeed + change * AccelerationSpeed);
        }
        distance = timeDiff * CurrentSpeed;
    }
    // The vector points along the facing even when the backward key is held; move() applies the
    // sign.
    return direction.normalize() * distance;
}

void CTarnoAnimatorKeyboardControlled::move(ISceneNode* node, const core::vector3df& move,
                                            ISceneNodeAnimatorCollisionResponse* collision)
{
    const bool backward = held(SCamKeyMap::EA_MOVE_BACKWARD);
    const bool directionHeld = held(SCamKeyMap::EA_MOVE_FORWARD) || backward;
    // Speed left over after the keys are released; without acceleration the node stops in the same
    // frame.
    const bool coasting = UseAcceleration && CurrentSpeed != 0.f;
    if (!directionHeld && !coasting)
    {
        standWhenIdle(node, collision);
        return;
    }
    // While coasting no key gives the direction, so the last one held decides.
    const bool goBack = backward || (!directionHeld && !LastDirectionForward);
    node->setPosition(node->getPosition() + (goBack ? -move : move));
    // A coasting node still slides but already changes to its stand animation.
    if (!directionHeld)
    {
        standWhenIdle(node, collision);
        return;
    }
    play(node, ShiftHeld ? EAN_RUN : EAN_WALK, backward);
    WasMoving = true;
}

void CTarnoAnimatorKeyboardControlled::standWhenIdle(
    ISceneNode* node, ISceneNodeAnimatorCollisionResponse* collision) const
{
    // In the air the current animation goes on, so a jump is not cut short before landing.
    if (collision && collision->isFalling())
        return;
    // Replaces just this class's own moving animations. One started elsewhere is left alone, and a
    // stand animation already playing is not restarted each frame.
    if (isPlaying(node, EAN_WALK) || isPlaying(node, EAN_RUN) || isPlaying(node, EAN_JUMP))
        play(node, EAN_STAND, false);
}

void CTarnoAnimatorKeyboardControlled::jump(ISceneNode* node, u32 timeMs,
                                            ISceneNodeAnimatorCollisionResponse* collision)
{
    auto* tarnoManager = dynamic_cast<CTarnoSceneManager*>(SceneManager);
    // Other scene manager types supply no gravity here, which makes the pause 0.
    const f32 gravity = tarnoManager ? tarnoManager->getGravity() : 0.f;
    // With a JumpSpeed of 0.2 and a gravity of 1 the pause is 1 / 1 * 0.2 * 2000 = 400 ms. Weak
    // gravity makes the quotient very large, hence the special conversion to s32.
    const s32 pauseMs = std::fabs(gravity) > NoGravityTolerance
                            ? saturatingToS32(1.f / gravity * JumpSpeed * JumpPauseScale)
                            : 0;
    // Widening to s64 keeps the comparison signed. Negative gravity gives a negative pause, which
    // as an unsigned number would be huge and block jumping; as it is, it blocks nothing.
    if (PauseAfterJump && static_cast<s64>(timeMs - LastJumpTimeMs) <= pauseMs)
        return;
    collision->jump(JumpSpeed);
    play(node, EAN_JUMP, false);
    LastJumpTimeMs = timeMs;
}

const core::stringc& CTarnoAnimatorKeyboardControlled::animationName(EAnimation animation) const
{
    switch (animation)
    {
    case EAN_WALK:
        return WalkAnimation;
    case EAN_JUMP:
        return JumpAnimation;
    case EAN_RUN:
        return RunAnimation;
    default:
        return StandAnimation;
    }
}

void CTarnoAnimatorKeyboardControlled::play(ISceneNode* node, EAnimation animation,
                                            bool backwards) const
{
    playNamedAnimation(node, animationName(animation), animation != EAN_JUMP, backwards);
}

bool CTarnoAnimatorKeyboardControlled::isPlaying(ISceneNode* node, EAnimation animation) const
{
    return isPlayingNamedAnimation(node, animationName(animation));
}

void CTarnoAnimatorKeyboardControlled::serializeAttributes(
    io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    CTarnoBehaviourBase::serializeAttributes(out, options);
    // The three flags travel as separate attributes, whereas the record packs them into one
    // number.
    out->addBool(DisableWithoutActiveCameraAttribute, DisableWithoutActiveCamera);
    out->addBool(UseAccelerationAttribute, UseAcceleration);
    out->addBool(PauseAfterJumpAttribute, PauseAfterJump);
}

void CTarnoAnimatorKeyboardControlled::deserializeAttributes(
    io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
    // The flags first: whether the acceleration settings are read depends on them.
    if (in->existsAttribute(DisableWithoutActiveCameraAttribute))
        DisableWithoutActiveCamera = in->getAttributeAsBool(DisableWithoutActiveCameraAttribute);
    if (in->existsAttribute(UseAccelerationAttribute))
        UseAcceleration = in->getAttributeAsBool(UseAccelerationAttribute);
    if (in->existsAttribute(PauseAfterJumpAttribute))
        PauseAfterJump = in->getAttributeAsBool(PauseAfterJumpAttribute);
    CTarnoBehaviourBase::deserializeAttributes(in, options);
}

void CTarnoAnimatorKeyboardControlled::visitFields(IQSRecordVisitor& visitor)
{
    // The order of the visits is the order of the record's fields, so moving a line changes the
    // layout.
    visitor.visitReserved();
    visitor.visitFloat32("RunSpeed", RunSpeed);
    visitor.visitFloat32("MoveSpeed", MoveSpeed);
    visitor.visitFloat32("RotateSpeed", RotateSpeed);
    visitor.visitFloat32("JumpSpeed", JumpSpeed);
    visitor.visitVector3("AdditionalRotationForLooking", AdditionalRotationForLooking);
    visitor.visitString("StandAnimation", StandAnimation);
    visitor.visitString("WalkAnimation", WalkAnimation);
    visitor.visitString("JumpAnimation", JumpAnimation);
    visitor.visitString("RunAnimation", RunAnimation);
    // One visit serves both reading and writing: the flags are packed before it and unpacked after
    // it, so a value stored by the visitor reaches the members. Acceleration and jump pause
    // together make 2 + 4 = 6.
    s32 flags = (DisableWithoutActiveCamera ? DisableWithoutActiveCameraFlag : 0) |
                (UseAcceleration ? UseAccelerationFlag : 0) |
                (PauseAfterJump ? PauseAfterJumpFlag : 0);
    visitor.nextFieldHasOwnAttribute();
    visitor.visitInt32("Flags", flags);
    DisableWithoutActiveCamera = flags & DisableWithoutActiveCameraFlag;
    UseAcceleration = flags & UseAccelerationFlag;
    PauseAfterJump = flags & PauseAfterJumpFlag;
    // These two fields are present only with the flag set, so the flags must be unpacked before
    // this test. The clamp also limits values that came in from outside.
    if (UseAcceleration)
    {
        visitor.visitFloat32("AccelerationSpeed", AccelerationSpeed);
        visitor.visitFloat32("DecelerationSpeed", DecelerationSpeed);
        AccelerationSpeed = core::clamp(AccelerationSpeed, 0.f, 1.f);
        DecelerationSpeed = core::clamp(DecelerationSpeed, 0.f, 1.f);
    }
}

} // namespace scene
} // namespace irr
