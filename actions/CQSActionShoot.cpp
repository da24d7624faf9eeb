/*
 * Works out a line of fire and either damages a character on it at once or sends a cloned node
 * flying along it. execute fills one SShot: it collects the game characters, aim sets the line and
 * the shooter, the line is stretched to the weapon range and clipByWorld cuts it back. hitDirectly
 * then looks for a victim itself, while fireBullet leaves hits to the flight behaviour. The order
 * matters, since the clipping steps rely on the collected characters and on the line already
 * having its full length.
 */
#include "actions/CQSActionShoot.h"

#include "engine/ETarnoBehaviourTypes.h"
#include "engine/ITarnoActorAim.h"
#include "engine/ITarnoActorHealth.h"
#include "engine/ITarnoStraightFlight.h"
#include "engine/TarnoBehaviourLookup.h"
#include "engine/VantorServices.h"
#include "engine/TarnoNumbers.h"

#include <cmath>

using namespace irr;

namespace
{

// The scene manager parameter in which hitDirectly leaves the end point of the shot.
const c8* const ImpactPositionParameter = "BulletPositionImpact";
const c8* const ShootTypeNames[] = {"Directly hit, no bullet", "Use a scene node clone as bullet",
                                    nullptr};
// Which optional groups the record holds.
const s32 ShootFromGroup = 1;
const s32 ImpactListGroup = 2;
const s32 DisplacementGroup = 4;
// Each group has its own bit, so they combine freely: a shoot-from node and a displacement without
// an impact list give 1 + 4 = 5.
const s32 AllGroups = ShootFromGroup | ImpactListGroup | DisplacementGroup;
const f32 Tolerance = 0.000001f;
// Replaces a speed of about zero, so that fireBullet does not divide by it.
const f32 NoSpeedBulletSpeed = 1.f;

// Null when the node has no game AI behaviour or when that behaviour has no health interface.
scene::ITarnoActorHealth* healthOf(scene::ISceneNode* node)
{
    return dynamic_cast<scene::ITarnoActorHealth*>(
        scene::findBehaviourOfType(node, scene::ETBT_GAME_AI));
}

} // namespace

// The working state of one execute call. The node pointers are plain and hold no reference, so a
// shot must not be kept beyond that call.
struct CQSActionShoot::SShot
{
    core::vector3df Start;
    core::vector3df End;
    scene::ISceneNode* Shooter = nullptr;
    std::vector<scene::ISceneNode*> Targets;
    scene::ISceneManager* SceneManager = nullptr;

    // Normalizes a copy; for a line of no length the result stays the zero vector.
    core::vector3df direction() const { return core::vector3df(End - Start).normalize(); }
    // Sets the length, so it can lengthen as well: from (0,0,0) to (1,0,0), a distance of 1000
    // moves End to (1000,0,0).
    void shortenTo(f32 distance) { End = Start + direction() * distance; }
};

void CQSActionShoot::execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager)
{
    if (!currentNode || !sceneManager)
        return;
    SShot shot;
    shot.SceneManager = sceneManager;
    // Collected before aim, because aim copies the shot to test the camera's line of sight against
    // these characters.
    shot.Targets =
        scene::collectNodesWithBehaviour(sceneManager->getRootSceneNode(), scene::ETBT_GAME_AI);
    if (!aim(currentNode, sceneManager, shot))
        return;
    // aim may return a line of any length; from here on only its direction counts.
    shot.shortenTo(WeaponRange);
    clipByWorld(shot);
    if (ShootType == EST_DIRECT_HIT)
        hitDirectly(shot, sceneManager);
    else if (ShootType == EST_BULLET)
        fireBullet(shot, sceneManager);
}

bool CQSActionShoot::aim(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager,
                         SShot& shot) const
{
    if (ShootFromId == -1)
    {
        // A character that is not running its attack list does not supply a line; the active
        // camera is then used, as at the end of this method.
        auto* actor = dynamic_cast<scene::ITarnoActorAim*>(
            scene::findBehaviourOfType(currentNode, scene::ETBT_GAME_AI));
        if (actor && actor->isRunningAttackList())
        {
            shot.Start = actor->getAimLine().start;
            shot.End = actor->getAimLine().end;
            shot.Shooter = currentNode;
            return true;
        }
    }
    else if (scene::ISceneNode* from = sceneManager->getSceneNodeFromId(ShootFromId))
    {
        // Set before the shot is copied for the sight test, so that clipByTarget skips the shooter
        // there as well.
        shot.Shooter = from;
        // The absolute matrix is used just below and has to match the node's present position.
        from->updateAbsolutePosition();
        // The displacement is added in the node's own space, so it turns and scales with the node.
        shot.Start = from->getBoundingBox().getCenter() + ShootPositionDisplacement;
        from->getAbsoluteTransformation().transformVect(shot.Start);
        scene::ICameraSceneNode* camera = sceneManager->getActiveCamera();
        if (ShootToCameraTarget && camera)
        {
            // Where the camera looks, as far as the world and the characters let it see.
            SShot sight = shot;
            sight.Start = camera->getAbsolutePosition();
            sight.End = camera->getTarget();
            sight.shortenTo(WeaponRange);
            clipByWorld(sight);
            clipByTarget(sight);
            // Only the end point is taken over. The shot still starts at the node, so its line
            // differs from the line of sight and execute clips it again.
            shot.End = sight.End;
            return true;
        }
        core::matrix4 turn;
        turn.setRotationDegrees(AdditionalShootRotation);
        // The node's ahead is its local x axis. The additional rotation acts on it first, then the
        // node's own; any scale left in the vector is harmless because execute sets the length.
        core::vector3df ahead(1.f, 0.f, 0.f);
        (from->getAbsoluteTransformation() * turn).rotateVect(ahead);
        shot.End = shot.Start + ahead;
        return true;
    }
    // Also reached when ShootFromId names no node in the scene.
    scene::ICameraSceneNode* camera = sceneManager->getActiveCamera();
    if (!camera)
        return false;
    shot.Shooter = camera;
    shot.Start = camera->getAbsolutePosition();
    shot.End = camera->getTarget();
    return true;
}

void CQSActionShoot::clipByWorld(SShot& shot) const
{
    if (shot.Targets.empty())
        return;
    // The world geometry comes from the first collected character, so without characters, or
    // without a selector on that one, the shot is not clipped.
    auto* actor = dynamic_cast<scene::ITarnoActorAim*>(
        scene::findBehaviourOfType(shot.Targets[0], scene::ETBT_GAME_AI));
    scene::ITriangleSelector* world = actor ? actor->getWorldTriangleSelector() : nullptr;
    if (!world)
        return;
    core::vector3df hit;
    core::triangle3df triangle;
    scene::ISceneNode* hitNode = nullptr;
    if (shot.SceneManager->getSceneCollisionManager()->getCollisionPoint(
            core::line3df(shot.Start, shot.End), world, hit, triangle, hitNode))
    {
        const f32 distance = hit.getDistanceFrom(shot.Start);
        // Both callers have stretched the line to WeaponRange, so this test keeps the call below
        // from lengthening it.
        if (distance < WeaponRange)
            shot.shortenTo(distance);
    }
}

scene::ISceneNode* CQSActionShoot::clipByTarget(SShot& shot) const
{
    scene::ISceneNode* winner = nullptr;
    f32 limit = WeaponRange;
    for (scene::ISceneNode* target : shot.Targets)
    {
        scene::ITarnoActorHealth* health = healthOf(target);
        // Leaves out the shooter, nodes without health and the dead.
        if (target == shot.Shooter || !health || health->getHealth() <= 0)
            continue;
        // The line is moved into the node's space, where the bounding box is aligned to the axes,
        // so the test follows a turned node. A matrix without an inverse, such as one with zero
        // scale, rules the node out.
        core::matrix4 toNode;
        if (!target->getAbsoluteTransformation().getInverse(toNode))
            continue;
        core::line3df local(shot.Start, shot.End);
        toNode.transformVect(local.start);
        toNode.transformVect(local.end);
        if (!target->getBoundingBox().intersectsWithLine(local))
            continue;
        // Measured to the centre of the box, not to where the line enters it. For a centre 50
        // units away the shot ends 50 units along its line.
        const f32 distance =
            target->getTransformedBoundingBox().getCenter().getDistanceFrom(shot.Start);
        // On equal distances the character found first wins.
        if (distance < limit)
        {
            limit = distance;
            winner = target;
        }
    }
    if (winner)
        shot.shortenTo(limit);
    return winner;
}

void CQSActionShoot::hitDirectly(SShot& shot, scene::ISceneManager* sceneManager) const
{
    scene::ISceneNode* hit = clipByTarget(shot);
    if (!hit)
        return;
    // Stored before the damage is dealt, so that anything takeDamage sets off can already read the
    // point.
    sceneManager->getParameters()->setAttribute(ImpactPositionParameter, shot.End);
    // The health interface exists here, since clipByTarget returns only nodes that have one.
    healthOf(hit)->takeDamage(Damage, hit);
}

void CQSActionShoot::fireBullet(const SShot& shot, scene::ISceneManager* sceneManager) const
{
    scene::ISceneNode* bulletTemplate =
        BulletTemplateId == -1 ? nullptr : sceneManager->getSceneNodeFromId(BulletTemplateId);
    vantor::VantorServices* services = vantor::VantorServices::getInstance();
    if (!bulletTemplate || !services)
        return;
    // Created before the clone, so a failure here leaves no stray bullet in the scene.
    scene::ISceneNodeAnimator* flight =
        services->createBehaviour(scene::ETBT_FLY_STRAIGHT, sceneManager);
    auto* straight = dynamic_cast<scene::ITarnoStraightFlight*>(flight);
    if (!straight)
    {
        if (flight)
            flight->drop();
        return;
    }
    // The engine's clone convention: a clone given a parent is held by the parent only.
    scene::ISceneNode* bullet =
        bulletTemplate->clone(sceneManager->getRootSceneNode(), sceneManager);
    if (!bullet)
    {
        flight->drop();
        return;
    }
    bullet->setPosition(shot.Start);
    bullet->updateAbsolutePosition();
    // The template itself may be hidden.
    bullet->setVisible(true);
    // Without the template's id and name, lookups by either do not find the bullet in its place.
    bullet->setID(-1);
    bullet->setName("");
    bullet->setRotation((shot.End - shot.Start).getHorizontalAngle());

    // A negative speed flies the same way; only its size counts.
    const f32 speed =
        std::fabs(BulletSpeed) <= Tolerance ? NoSpeedBulletSpeed : std::fabs(BulletSpeed);
    // The flight time is the distance divided by the speed: 500 units at 0.5 take 1000
    // milliseconds. The saturating conversion and the lower bound of 0 keep it valid for the
    // unsigned type.
    straight->setFlight(
        shot.Start, shot.End,
        u32(core::max_(0, saturatingToS32(shot.Start.getDistanceFrom(shot.End) / speed))), false);
    straight->setRemoveWhenDone(true);
    straight->setDeleteNodeWhenDone(true);
    straight->setActionSceneManager(sceneManager);
    straight->setTestActorHits(shot.Shooter, Damage);
    // This time covers the whole weapon range even if the shot was clipped: 1000 units at 0.5 give
    // 2000.
    straight->setImpactActions(ActionOnImpact.get(), saturatingToS32(WeaponRange / speed));
    bullet->addAnimator(flight);
    // The bullet now holds its own reference to the flight.
    flight->drop();
}

void CQSActionShoot::replaceSceneNodeId(s32 oldId, s32 newId)
{
    if (ShootFromId == oldId)
        ShootFromId = newId;
}

void CQSActionShoot::serializeAttributes(io::IAttributes* out, scene::ISceneManager* sceneManager,
                                         io::SAttributeReadWriteOptions* options) const
{
    // visitFields reads this flag; it is reset afterwards so that a record again holds only the
    // groups it needs.
    ExchangingAttributes = true;
    CQSActionBase::serializeAttributes(out, sceneManager, options);
    ExchangingAttributes = false;
}

void CQSActionShoot::deserializeAttributes(io::IAttributes* in, scene::ISceneManager* sceneManager,
                                           io::SAttributeReadWriteOptions* options)
{
    ExchangingAttributes = true;
    CQSActionBase::deserializeAttributes(in, sceneManager, options);
    ExchangingAttributes = false;
}

void CQSActionShoot::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitEnum("Bullet", ShootType, ShootTypeNames);
    visitor.visitInt32("Damage", Damage);
    visitor.visitFloat32("BulletSpeed", BulletSpeed);
    visitor.visitInt32("Which SceneNode as Bullet", BulletTemplateId);
    visitor.visitFloat32("WeaponRange", WeaponRange);
    s32 flags =
        (ShootFromId != -1 ? ShootFromGroup : 0) | (ActionOnImpact.get() ? ImpactListGroup : 0) |
        (ShootPositionDisplacement.equals(core::vector3df(), Tolerance) ? 0 : DisplacementGroup);
    if (ExchangingAttributes)
        flags = AllGroups;
    visitor.nextFieldHasOwnAttribute();
    // When a record is read, the stored flags replace the computed ones and decide which groups
    // follow.
    visitor.visitInt32("flags", flags);
    // The camera switch and the rotation are left out along with the node id, as aim uses them
    // only with a chosen node.
    if (flags & ShootFromGroup)
    {
        visitor.visitNodeId("Shoot from which SceneNode", ShootFromId);
        visitor.visitBool8("Shoot to camera target", ShootToCameraTarget);
        visitor.visitVector3("Additional Shoot Rotation", AdditionalShootRotation);
    }
    if (flags & ImpactListGroup)
        visitor.visitActionList("ActionOnImpact", ActionOnImpact);
    if (flags & DisplacementGroup)
        visitor.visitVector3("ShootPositionDisplacement", ShootPositionDisplacement);
}
