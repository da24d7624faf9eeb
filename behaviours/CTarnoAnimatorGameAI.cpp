/*
 * Runs a character as a state machine: idle, moving, attacking or dead. animateNode measures the
 * frame time and hands over to the method for the current state. The idle step looks for an enemy
 * and starts an attack or an approach, or else picks the next patrol place; moves and attacks fall
 * back to idle when they end. Commands and damage from outside enter the same states through
 * startMove, startAttack and die, which reset the shared timers. During an attack,
 * RunningAttackList and AimLine let the action being run ask whether an actor fires it and along
 * which line.
 */
#include "behaviours/CTarnoAnimatorGameAI.h"

#include "actions/CQSActionShoot.h"
#include "behaviours/TarnoNamedAnimations.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/IQSControlInterface.h"
#include "engine/TarnoBehaviourLookup.h"
#include "engine/VantorServices.h"
#include "engine/TarnoNumbers.h"
#include "nodes/CTarnoPathSceneNode.h"

namespace irr
{
namespace scene
{

namespace
{

const c8* const PatrolWaitTimeAttribute = "PatrolWaitTimeMs";
const c8* const AttacksActorsWithTagsAttribute = "AttacksActorsWithTags";
// The index is the value of EMode, so the order must match the enum; the null ends the list.
const c8* const ModeNames[] = {"This is the Player", "Stand Still", "Randomly Patrol",
                               "Walk along a Path", nullptr};
const s32 PatrolWaitTimeFlag = 1;
//! Frame gaps longer than this count as this long.
const u32 MaxFrameGapMs = 500;
const f32 MsPerSecond = 1000.f;
//! Stuck detection starts after this much time in the move.
const u32 StuckCheckAfterMs = 2;
//! A move that covers less than expected by these factors counts as stuck.
const f32 StuckFactor = 1.2f;
// Where 100 units are expected, a move counts as stuck below about 83 units with the factor 1.2,
// but below about 45 with 2.2, so physics may slow a character more.
const f32 StuckFactorWithPhysics = 2.2f;
//! More stuck frames than this end the move.
const s32 MaxStuckFrames = 3;
const f32 DefaultAttackRange = 1000.f;
const f32 MinimalDistanceWithoutNode = 10.f;
const u32 DefaultActionMs = 500;
const u32 NoSpeedPatrolWaitMs = 10000;
//! Enemy searches are this far apart, plus up to RandomSearchDelayMs.
const u32 SearchDelayMs = 500;
const u32 RandomSearchDelayMs = 1000;
//! Random values are used modulo this.
const u32 RandomRange = 1000;

// Node rotations are in degrees, while the quaternion takes its angles in radians.
core::quaternion quaternionOf(const core::vector3df& degrees)
{
    return core::quaternion(degrees * core::DEGTORAD);
}

// Sight and aim lines run between box centres, since a node's origin may lie at its feet.
core::vector3df boxCentre(ISceneNode* node)
{
    return node->getTransformedBoundingBox().getCenter();
}

bool hasPhysics()
{
    IQSControlInterface* control = IQSControlInterface::fromServices();
    return control && control->getPhysicsSimulation();
}

} // namespace

void CTarnoAnimatorGameAI::bind(ISceneNode* node)
{
    BoundNode = node;
    if (!node)
        return;
    // Home is the centre of random patrols, so the absolute position must be up to date before it
    // is read.
    node->updateAbsolutePosition();
    Home = node->getAbsolutePosition();
    LastTime = getEngineTime();
}

void CTarnoAnimatorGameAI::restart()
{
    BoundNode = nullptr;
    LastTime = getEngineTime();
}

ISceneNodeAnimator* CTarnoAnimatorGameAI::createClone(ISceneNode* node, ISceneManager* newManager)
{
    auto* clone =
        static_cast<CTarnoAnimatorGameAI*>(CTarnoBehaviourBase::createClone(node, newManager));
    // The selector is not among the visited fields, so it has to be handed over separately.
    clone->setWorldTriangleSelector(getWorldTriangleSelector());
    return clone;
}

void CTarnoAnimatorGameAI::animateNode(ISceneNode* node, u32 timeMs)
{
    // Binding comes before the editor check, so home is taken there as well.
    if (node != BoundNode)
        bind(node);
    if (!SceneManager || isEditor() || !node)
        return;
    // At a speed of 50 and the cap of 500 ms, one frame moves the character at most 25 units,
    // however long the gap was.
    const u32 dt = core::min_(timeMs - LastTime, MaxFrameGapMs);
    LastTime = timeMs;
    const core::vector3df pos = node->getAbsolutePosition();
    switch (State)
    {
    case ES_MOVING:
        animateMoving(node, pos, timeMs, dt);
        break;
    case ES_ATTACKING:
        animateAttacking(node, timeMs, dt);
        break;
    case ES_IDLE:
        // The player's character decides nothing by itself, but moves and attacks started by
        // command still run in the cases above.
        if (Mode != EM_PLAYER)
            animateIdle(node, pos, timeMs);
        break;
    default:
        break;
    }
}

void CTarnoAnimatorGameAI::animateMoving(ISceneNode* node, const core::vector3df& pos, u32 timeMs,
                                         u32 dt)
{
    // Arrival is tested before the stuck check, so a finished move does not count as a blocked
    // one.
    if (Target.getDistanceFrom(pos) < minimalDistance(node))
    {
        becomeIdle(node, true);
        return;
    }
    if (TimeInState > StuckCheckAfterMs)
    {
        // A speed of 50 over 2000 ms gives 100 expected units, compared with the straight distance
        // from the start of the move.
        const f32 expected = MovementSpeed / MsPerSecond * TimeInState;
        const f32 moved = StartPosition.getDistanceFrom(pos);
        const f32 factor = hasPhysics() ? StuckFactorWithPhysics : StuckFactor;
        // The counter goes up on slow frames only and is not cleared by good ones; the fourth slow
        // frame ends the move.
        if (factor * moved < expected && ++StuckCounter > MaxStuckFrames)
        {
            becomeIdle(node, true);
            return;
        }
    }
    // Added after the check, so that the check compares the distance with the time of the steps
    // already made.
    TimeInState += dt;
    core::vector3df step = (Target - pos).setLength(dt * MovementSpeed / MsPerSecond);
    if (!CanFly)
        step.Y = 0.f;
    node->setPosition(node->getPosition() + step);
    turnToward(node, pos, Target, timeMs, u32(core::max_(TurnDurationMs, 0)));
}

void CTarnoAnimatorGameAI::animateAttacking(ISceneNode* node, u32 timeMs, u32 dt)
{
    TimeInState += dt;
    // The list runs halfway through the attack: with a duration of 500 ms, in the first frame past
    // 250 ms. This test stands before the one for the end, so even a long frame that passes both
    // points still runs the list.
    if (!AttackFired && TimeInState > StateDuration / 2)
    {
        // The shoot action asks whether an actor fired it while this list runs.
        RunningAttackList = true;
        ActionOnAttack.run(node, SceneManager);
        RunningAttackList = false;
        AttackFired = true;
    }
    if (TimeInState > StateDuration)
    {
        // No stand animation here: the next idle frame may start another attack or move at once.
        becomeIdle(node, false);
        return;
    }
    // Limiting the turn to the length of the attack lets it finish before the attack ends.
    turnToward(node, node->getAbsolutePosition(), Target, timeMs,
               core::min_(u32(core::max_(TurnDurationMs, 0)), StateDuration));
}

void CTarnoAnimatorGameAI::animateIdle(ISceneNode* node, const core::vector3df& pos, u32 timeMs)
{
    if (ISceneNode* enemy = findEnemy(node, timeMs))
    {
        // Nothing clears this mark, so the activation list runs for the first enemy found and not
        // for later ones.
        if (!Activated)
        {
            Activated = true;
            ActionOnActivate.run(node, SceneManager);
        }
        const core::vector3df enemyPos = enemy->getAbsolutePosition();
        if (pos.getDistanceFrom(enemyPos) < getAttackRange() && inSight(node, enemy))
        {
            // The line is fixed as the attack starts; the list that runs later reads it through
            // getAimLine.
            AimLine = core::line3df(boxCentre(node), boxCentre(enemy));
            startAttack(node, enemyPos, timeMs);
        }
        else
            startMove(node, enemyPos, timeMs);
        return;
    }
    core::vector3df point;
    // A place nearer than the arrival distance would end the move in its first frame, so no move
    // is started. The call comes first because it fills in the point.
    if (nextPatrolPoint(pos, timeMs, point) && point.getDistanceFrom(pos) >= minimalDistance(node))
        startMove(node, point, timeMs);
}

bool CTarnoAnimatorGameAI::nextPatrolPoint(const core::vector3df& pos, u32 timeMs,
                                           core::vector3df& point)
{
    if (Mode != EM_RANDOMLY_PATROL && Mode != EM_WALK_ALONG_PATH)
        return false;
    // The first patrol starts without waiting. After that the wait counts from the last start, not
    // from the arrival: started at 10000 with a wait of 4000, the next begins after 14000.
    if (HasPatrolled && timeMs - LastPatrolStart <= u32(core::max_(PatrolWaitTimeMs, 0)))
        return false;
    if (Mode == EM_WALK_ALONG_PATH)
    {
        // Path walkers never wait: their patrol start stays where it was.
        ISceneNode* found = SceneManager->getSceneNodeFromId(PathToFollow);
        auto* path = found && s32(found->getType()) == ETNT_PATH
                         ? static_cast<CTarnoPathSceneNode*>(found)
                         : nullptr;
        const s32 count = path ? s32(path->getPoints().size()) : 0;
        // With four points the index runs 0, 1, 2, 3 and then returns to 0; a path that has become
        // shorter is covered too.
        if (NextPathPoint >= count)
            NextPathPoint = 0;
        point = count > 0 ? path->getAbsolutePathPoint(NextPathPoint) : core::vector3df();
        ++NextPathPoint;
        return true;
    }
    HasPatrolled = true;
    LastPatrolStart = timeMs;
    // Gives -0.5 to 0.499, so a PatrolRadius of 150 moves each axis by -75 to just under 75 from
    // home.
    auto share = [this]() { return f32(randomValue() % RandomRange) / RandomRange - 0.5f; };
    point = Home +
            core::vector3df(share() * PatrolRadius, share() * PatrolRadius, share() * PatrolRadius);
    if (!CanFly)
        point.Y = Home.Y;
    return true;
}

ISceneNode* CTarnoAnimatorGameAI::findEnemy(ISceneNode* node, u32 timeMs)
{
    // An empty tag list means the character attacks nobody, and without a world selector there is
    // no search either.
    if (ActivationRadius <= 0.f || !getWorldTriangleSelector() || AttacksActorsWithTags.empty() ||
        timeMs <= NextSearchTime)
        return nullptr;
    // The search walks the whole scene, so it is spaced out. A search at 10000 allows the next one
    // after 10500 to 11499, which spreads the work of many actors over different frames.
    NextSearchTime = timeMs + SearchDelayMs + randomValue() % RandomSearchDelayMs;
    // Starting from the radius lets one comparison serve both as the range limit and as the choice
    // of the nearest.
    f32 best = ActivationRadius;
    ISceneNode* found = nullptr;
    searchBelow(SceneManager->getRootSceneNode(), node->getAbsolutePosition(), best, found);
    return found;
}

void CTarnoAnimatorGameAI::searchBelow(ISceneNode* parent, const core::vector3df& pos, f32& best,
                                       ISceneNode*& found) const
{
    for (ISceneNode* child : parent->getChildren())
    {
        // Skipping a hidden node skips everything below it as well.
        if (!child->isVisible())
            continue;
        const f32 distance = child->getAbsolutePosition().getDistanceFrom(pos);
        auto* actor = dynamic_cast<CTarnoAnimatorGameAI*>(findBehaviourOfType(child, ETBT_GAME_AI));
        // The attacked tags must occur in the actor's tags as one unbroken piece: "red" is found
        // in "red big", but "red big" is not found in "big red".
        if (distance < best && actor && actor != this && actor->isAlive() &&
            actor->Tags.find(AttacksActorsWithTags.c_str()) >= 0)
        {
            best = distance;
            found = child;
        }
        // Children are searched whether or not this node matched; best and found are shared by the
        // whole recursion.
        searchBelow(child, pos, best, found);
    }
}

bool CTarnoAnimatorGameAI::inSight(ISceneNode* from, ISceneNode* to) const
{
    ITriangleSelector* world = getWorldTriangleSelector();
    if (!world)
        return true;
    core::vector3df hit;
    core::triangle3df triangle;
    ISceneNode* hitNode = nullptr;
    // Sight is free when the line between the centres hits no triangle of the world.
    return !SceneManager->getSceneCollisionManager()->getCollisionPoint(
        core::line3df(boxCentre(from), boxCentre(to)), world, hit, triangle, hitNode);
}

void CTarnoAnimatorGameAI::turnToward(ISceneNode* node, const core::vector3df& pos,
                                      const core::vector3df& target, u32 timeMs,
                                      u32 durationMs) const
{
    if (s32(node->getType()) == ETNT_CAMERA || node->getType() == ESNT_CAMERA)
        return;
    core::vector3df look = target - pos;
    if (!CanFly)
        look.Y = 0.f;
    core::matrix4 heading;
    heading.setRotationDegrees(look.getHorizontalAngle());
    core::matrix4 extra;
    extra.setRotationDegrees(AdditionalRotationForLooking);
    const core::vector3df goal = (heading * extra).getRotationDegrees();
    // A duration of 0 turns at once and avoids the division; 250 ms into a turn of 500 gives 0.5.
    const f32 share =
        durationMs == 0 ? 1.f : core::clamp(f32(timeMs - TurnStart) / durationMs, 0.f, 1.f);
    core::quaternion turned;
    // The turn starts from the current rotation each frame, not from the one at the turn start.
    // The share therefore applies to the angle still left, and at 1 the goal is reached exactly.
    turned.slerp(quaternionOf(node->getRotation()), quaternionOf(goal), share);
    core::vector3df euler;
    turned.toEuler(euler);
    node->setRotation(euler * core::RADTODEG);
}

f32 CTarnoAnimatorGameAI::minimalDistance(ISceneNode* node) const
{
    if (!node)
        return MinimalDistanceWithoutNode;
    // The diagonal of the box's ground area: 30 by 40 units gives 50. Height does not count.
    const core::vector3df extent = node->getBoundingBox().getExtent();
    return core::vector2df(extent.X, extent.Z).getLength();
}

u32 CTarnoAnimatorGameAI::randomValue() const
{
    vantor::VantorServices* services = vantor::VantorServices::getInstance();
    IrrlichtDevice* device = services ? services->getDevice() : nullptr;
    return device ? u32(device->getRandomizer()->rand()) : 0;
}

f32 CTarnoAnimatorGameAI::getAttackRange()
{
    auto* shoot = dynamic_cast<CQSActionShoot*>(ActionOnAttack.findActionOfType(EQSAT_SHOOT));
    return shoot ? shoot->WeaponRange : DefaultAttackRange;
}

void CTarnoAnimatorGameAI::play(ISceneNode* node, const core::stringc& animation, bool loop) const
{
    playNamedAnimation(node, animation, loop);
}

void CTarnoAnimatorGameAI::startMove(ISceneNode* node, const core::vector3df& target, u32 timeMs)
{
    State = ES_MOVING;
    Target = target;
    TurnStart = timeMs;
    // Absolute, because the stuck check measures from here to the absolute position.
    StartPosition = node->getAbsolutePosition();
    StuckCounter = 0;
    TimeInState = 0;
    StateDuration = 0;
    play(node, WalkAnimation, true);
}

void CTarnoAnimatorGameAI::startAttack(ISceneNode* node, const core::vector3df& lookTarget,
                                       u32 timeMs)
{
    State = ES_ATTACKING;
    Target = lookTarget;
    TurnStart = timeMs;
    StartPosition = node->getPosition();
    StuckCounter = 0;
    TimeInState = 0;
    AttackFired = false;
    play(node, AttackAnimation, false);
    // This length decides both when the attack list runs and when the attack ends.
    StateDuration = namedAnimationLengthMs(node, AttackAnimation, DefaultActionMs);
}

void CTarnoAnimatorGameAI::die(ISceneNode* node, u32 timeMs)
{
    // animateNode has no step for this state, so the character no longer acts by itself.
    State = ES_DEAD;
    TurnStart = timeMs;
    TimeInState = 0;
    StateDuration = DefaultActionMs;
    play(node, DieAnimation, false);
}

void CTarnoAnimatorGameAI::becomeIdle(ISceneNode* node, bool stand)
{
    State = ES_IDLE;
    if (stand)
        play(node, StandAnimation, true);
}

void CTarnoAnimatorGameAI::takeDamage(s32 damage, ISceneNode* node)
{
    // A character already at 0 takes no more damage, so the die list cannot run again for it.
    if (!node || Health <= 0)
        return;
    // Health stops at 0: 30 less 50 gives 0, not -20.
    Health = core::max_(0, Health - damage);
    if (Health > 0)
    {
        ActionOnHit.run(node, SceneManager);
        return;
    }
    ActionOnDie.run(node, SceneManager);
    die(node, getEngineTime());
}

void CTarnoAnimatorGameAI::moveTo(ISceneNode* node, const core::vector3df& position)
{
    if (node)
        startMove(node, position, getEngineTime());
}

void CTarnoAnimatorGameAI::attack(ISceneNode* node, ISceneNode* target)
{
    // A commanded attack starts at once, with no check of range or sight.
    if (node && target)
        startAttack(node, target->getAbsolutePosition(), getEngineTime());
}

void CTarnoAnimatorGameAI::cancel(ISceneNode* node)
{
    // The state changes even without a node; the animation needs the bound one.
    State = ES_IDLE;
    if (node && node == BoundNode)
        play(node, StandAnimation, true);
}

void CTarnoAnimatorGameAI::serializeAttributes(io::IAttributes* out,
                                               io::SAttributeReadWriteOptions* options) const
{
    CTarnoBehaviourBase::serializeAttributes(out, options);
    out->addInt(PatrolWaitTimeAttribute, PatrolWaitTimeMs);
}

void CTarnoAnimatorGameAI::deserializeAttributes(io::IAttributes* in,
                                                 io::SAttributeReadWriteOptions* options)
{
    CTarnoBehaviourBase::deserializeAttributes(in, options);
    // The tags are compared as one piece of text, so blanks around them would prevent a match.
    if (in->existsAttribute(AttacksActorsWithTagsAttribute))
        AttacksActorsWithTags.trim();
    // Only a value that differs counts as set. An unchanged one leaves the flag alone, so a wait
    // derived from radius and speed stays derived.
    if (in->existsAttribute(PatrolWaitTimeAttribute) &&
        in->getAttributeAsInt(PatrolWaitTimeAttribute) != PatrolWaitTimeMs)
    {
        PatrolWaitTimeMs = in->getAttributeAsInt(PatrolWaitTimeAttribute);
        HasPatrolWaitTime = true;
    }
}

void CTarnoAnimatorGameAI::visitFields(IQSRecordVisitor& visitor)
{
    // Mode comes first because it decides whether the record holds PathToFollow; the order of all
    // visits is the record's layout.
    visitor.visitEnum("Mode", Mode, ModeNames);
    visitor.visitFloat32("MovementSpeed", MovementSpeed);
    visitor.visitFloat32("ActivationRadius", ActivationRadius);
    visitor.visitBool8("CanFly", CanFly);
    visitor.visitInt32("Health", Health);
    visitor.visitString("Tags", Tags);
    visitor.visitString(AttacksActorsWithTagsAttribute, AttacksActorsWithTags);
    visitor.visitFloat32("PatrolRadius", PatrolRadius);
    visitor.nextFieldHasOwnAttribute(); // record only
    visitor.visitInt32("TurnDurationMs", TurnDurationMs);
    visitor.visitVector3("AdditionalRotationForLooking", AdditionalRotationForLooking);
    visitor.visitString("StandAnimation", StandAnimation);
    visitor.visitString("WalkAnimation", WalkAnimation);
    visitor.visitString("DieAnimation", DieAnimation);
    visitor.visitString("AttackAnimation", AttackAnimation);
    if (Mode == EM_WALK_ALONG_PATH)
        visitor.visitNodeId("PathToFollow", PathToFollow);
    s32 flags = HasPatrolWaitTime ? PatrolWaitTimeFlag : 0;
    visitor.nextFieldHasOwnAttribute();
    visitor.visitInt32("flags", flags);
    // Read back after the visit, which may have replaced the flags with those of a record.
    HasPatrolWaitTime = (flags & PatrolWaitTimeFlag) != 0;
    // Without a stored wait it is the time needed to cover the patrol radius: 150 units at a speed
    // of 50 give 3000 ms. A speed of 0 would divide by zero and gets a fixed wait, and very slow
    // speeds are limited to the s32 range.
    if (HasPatrolWaitTime)
    {
        visitor.nextFieldHasOwnAttribute();
        visitor.visitInt32(PatrolWaitTimeAttribute, PatrolWaitTimeMs);
    }
    else
        PatrolWaitTimeMs = MovementSpeed == 0.f
                               ? s32(NoSpeedPatrolWaitMs)
                               : saturatingToS32(PatrolRadius / (MovementSpeed / MsPerSecond));
    visitor.visitActionList("ActionOnAttack", ActionOnAttack);
    visitor.visitActionList("ActionOnActivate", ActionOnActivate);
    visitor.visitActionList("ActionOnHit", ActionOnHit);
    visitor.visitActionList("ActionOnDie", ActionOnDie);
}

} // namespace scene
} // namespace irr
