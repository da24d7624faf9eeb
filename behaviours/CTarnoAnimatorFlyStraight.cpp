/*
 * Places a node by elapsed time instead of adding up steps, so a late frame does not shift the
 * path. Each frame puts the node somewhere on the way or, once the time is up, at the end. arrive
 * runs once per flight, guarded by Arrived, and touching an actor triggers it early. A looping
 * flight with a positive time does not get to the end branch, so only a hit makes it arrive.
 * setFlight restarts the clock and allows another arrival.
 */
#include "behaviours/CTarnoAnimatorFlyStraight.h"

#include "engine/ETarnoNodeTypes.h"
#include "engine/ITarnoActorHealth.h"
#include "engine/TarnoBehaviourLookup.h"

#include <climits>
#include <cmath>

namespace irr
{
namespace scene
{

const c8* const CTarnoAnimatorFlyStraight::ImpactPositionParameter = "BulletPositionImpact";

CTarnoAnimatorFlyStraight::CTarnoAnimatorFlyStraight(ISceneManager* sceneManager,
                                                     gui::ICursorControl* cursorControl)
    : CTarnoBehaviourBase(sceneManager, cursorControl), StartTimeMs(getEngineTime())
{
}

CTarnoAnimatorFlyStraight::~CTarnoAnimatorFlyStraight()
{
    if (Shooter)
        Shooter->drop();
}

void CTarnoAnimatorFlyStraight::setFlight(const core::vector3df& start, const core::vector3df& end,
                                          u32 timeMs, bool loop)
{
    Start = start;
    End = end;
    // A time above INT_MAX would turn negative and end the flight at once, so 3000000000 is held
    // at 2147483647.
    TimeForWay = s32(core::min_(timeMs, u32(INT_MAX)));
    Loop = loop;
    StartTimeMs = getEngineTime();
    Arrived = false;
}

void CTarnoAnimatorFlyStraight::setTestActorHits(ISceneNode* shooter, s32 damage)
{
    // Grabbed first, so setting the same shooter again cannot free it in between.
    if (shooter)
        shooter->grab();
    if (Shooter)
        Shooter->drop();
    Shooter = shooter;
    HitDamage = damage;
    TestActorHits = true;
}

void CTarnoAnimatorFlyStraight::animateNode(ISceneNode* node, u32 timeMs)
{
    if (!node)
        return;
    const u32 elapsed = timeMs - StartTimeMs;
    // A way of no time is at its end at once: a zero period has no phase.
    if (TimeForWay > 0 && (Loop || elapsed < static_cast<u32>(TimeForWay)))
    {
        // The way follows the settings as they are now; they are public and may change.
        const core::vector3df way = End - Start;
        const f32 timeFactor = static_cast<f32>(way.getLength()) / TimeForWay;
        // When looping from (0, 0, 0) to (100, 0, 0) in 2000 ms, 2500 ms elapsed leave a phase of
        // 500, which at 0.05 units per millisecond puts the node at X 25.
        const f32 phase = std::fmod(static_cast<f32>(elapsed), static_cast<f32>(TimeForWay));
        applyPosition(node, Start + core::vector3df(way).normalize() * (phase * timeFactor));
        if (TestActorHits && !Arrived && timeMs != StartTimeMs && hitsActor(node))
            arrive(node, elapsed);
        return;
    }
    applyPosition(node, End);
    if (!Arrived)
        arrive(node, elapsed);
}

void CTarnoAnimatorFlyStraight::setImpactActions(IQSActionHandler* list, s32 limitMs)
{
    ImpactActions.set(list);
    ImpactLimitMs = limitMs;
}

void CTarnoAnimatorFlyStraight::applyPosition(ISceneNode* node,
                                              const core::vector3df& position) const
{
    if (!MoveTargetInstead)
    {
        node->setPosition(position);
        return;
    }
    if (ICameraSceneNode* camera = asCamera(node))
        camera->setTarget(position);
}

void CTarnoAnimatorFlyStraight::arrive(ISceneNode* node, u32 elapsedMs)
{
    // Arriving happens once; a node kept at its end does not arrive again each frame.
    Arrived = true;
    // Stored before the impact actions run, so they can read it.
    if (ActionSceneManager)
        ActionSceneManager->getParameters()->setAttribute(ImpactPositionParameter,
                                                          node->getPosition());
    // A limit of 500 still runs the actions at 500 ms but not at 501.
    if (ImpactLimitMs < 1 || elapsedMs <= static_cast<u32>(ImpactLimitMs))
        ImpactActions.run(node, SceneManager);
    if (DeleteNodeWhenDone && ActionSceneManager)
        ActionSceneManager->addToDeletionQueue(node);
    // Kept last, because the node may hold the final reference to this behaviour, and no member
    // may be touched after that is gone.
    if (RemoveWhenDone)
        node->removeAnimator(this);
}

bool CTarnoAnimatorFlyStraight::hitsActor(ISceneNode* node) const
{
    // setPosition changes only the relative position, while the box is transformed by the absolute
    // one, which has to catch up first.
    node->updateAbsolutePosition();
    const core::aabbox3df bullet = node->getTransformedBoundingBox();
    ISceneManager* scene = node->getSceneManager();
    for (ISceneNode* actor : collectNodesWithBehaviour(scene->getRootSceneNode(), ETBT_GAME_AI))
    {
        if (actor == Shooter)
            continue;
        auto* health = dynamic_cast<ITarnoActorHealth*>(findBehaviourOfType(actor, ETBT_GAME_AI));
        // Actors without health, or with none left, let the bullet pass. The first match in
        // collection order takes the damage, which need not be the nearest.
        if (!health || health->getHealth() <= 0 ||
            !actor->getTransformedBoundingBox().intersectsWithBox(bullet))
            continue;
        health->takeDamage(HitDamage, actor);
        return true;
    }
    return false;
}

void CTarnoAnimatorFlyStraight::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitVector3("Start", Start);
    visitor.visitVector3("End", End);
    // A value of zero or below puts the node at End on its first frame, even when Loop is set.
    visitor.visitInt32("TimeForWay", TimeForWay);
    visitor.visitBool8("Loop", Loop);
}

} // namespace scene
} // namespace irr
