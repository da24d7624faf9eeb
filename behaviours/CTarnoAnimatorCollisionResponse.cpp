/*
 * Treats whatever moved a node since the last frame as a wish and corrects it. animateNode takes
 * the difference from LastPosition and hands it either to followBody, which steers a physics body,
 * or to collideAndSlide, which asks the scene's collision manager for the resulting position. The
 * corrected position then goes into LastPosition, so the correction itself does not count as
 * movement in the next frame. A node has to be bound and a world set before either path runs. jump
 * only stores an amount that later frames use up.
 */
#include "behaviours/CTarnoAnimatorCollisionResponse.h"

#include "engine/CTarnoSceneManager.h"
#include "engine/CTarnoSelectorIgnoringNode.h"
#include "engine/EPhysicsBodyKind.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/IPhysicsBody.h"
#include "engine/IPhysicsSimulation.h"
#include "engine/IQSControlInterface.h"
#include "engine/TarnoBehaviourLookup.h"

namespace irr
{
namespace scene
{

namespace
{

const c8* const AffectedByGravityAttribute = "AffectedByGravity";
const c8* const EnableInclinationAttribute = "EnableInclination";
const s32 InclinationFlag = 1;
const f32 Tolerance = 0.000001f;
//! Longer frame gaps move the node as if this much time had passed.
const u32 MaxFrameGapMs = 150;
//! Falling speeds up with fall time until this many seconds.
const f32 MaxFallSeconds = 5.f;
//! Stored jump amount per unit of jump speed.
const f32 JumpAmountPerSpeed = 100.f;
//! Node movement per frame to body velocity.
const f32 PhysicsVelocityScale = 6.f;

bool isAffected(const core::vector3df& gravity)
{
    return core::abs_(gravity.Y) > Tolerance;
}

bool sameTriangle(const core::triangle3df& a, const core::triangle3df& b)
{
    return a.pointA.equals(b.pointA, Tolerance) && a.pointB.equals(b.pointB, Tolerance) &&
           a.pointC.equals(b.pointC, Tolerance);
}

} // namespace

CTarnoAnimatorCollisionResponse::CTarnoAnimatorCollisionResponse(ISceneManager* sceneManager,
                                                                 gui::ICursorControl* cursorControl)
    : CTarnoBehaviourBase(sceneManager, cursorControl), LastTime(getEngineTime())
{
}

CTarnoAnimatorCollisionResponse::~CTarnoAnimatorCollisionResponse()
{
    // World and Body each carry a reference, taken in setWorld and probePhysics. Node is held
    // without one, so nothing is released for it.
    if (World)
        World->drop();
    if (Body)
        Body->drop();
}

void CTarnoAnimatorCollisionResponse::setGravity(const core::vector3df& gravity)
{
    AffectedByGravity = isAffected(gravity);
}

core::vector3df CTarnoAnimatorCollisionResponse::getGravity() const
{
    const CTarnoSceneManager* extended = CTarnoSceneManager::from(SceneManager);
    const f32 strength = extended ? extended->getGravity() : 0.f;
    return core::vector3df(0.f, AffectedByGravity ? -strength : 0.f, 0.f);
}

void CTarnoAnimatorCollisionResponse::jump(f32 jumpSpeed)
{
    // A jump still being used up blocks a new one. A speed of 2 stores 200, which collideAndSlide
    // spends at one per millisecond and followBody clears in a single frame.
    if (core::abs_(JumpRemaining) <= Tolerance)
        JumpRemaining = jumpSpeed * JumpAmountPerSpeed;
}

void CTarnoAnimatorCollisionResponse::setWorld(ITriangleSelector* newWorld)
{
    Falling = false;
    LastTime = getEngineTime();
    // Grabbing before dropping keeps the selector alive when the same one is set again and this is
    // its last reference.
    if (newWorld)
        newWorld->grab();
    if (World)
        World->drop();
    World = newWorld;
}

void CTarnoAnimatorCollisionResponse::restart()
{
    Node = nullptr;
    LastTime = getEngineTime();
}

// The node's present position becomes the starting point, so movement made before binding does not
// count. Null unbinds and leaves the old position and camera flag unused.
void CTarnoAnimatorCollisionResponse::bindNode(ISceneNode* node)
{
    Node = node;
    if (node)
    {
        LastPosition = node->getPosition();
        IsCamera = s32(node->getType()) == ETNT_CAMERA;
    }
    LastTime = getEngineTime();
}

void CTarnoAnimatorCollisionResponse::animateNode(ISceneNode* node, u32 timeMs)
{
    if (node != Node)
    {
        // Binding takes the node where it is; it moves from the next frame on.
        bindNode(node);
        return;
    }
    if (!node || !World)
        return;
    // The unsigned difference stays right when the millisecond counter wraps. A gap of 400 ms
    // counts as 150, which bounds the gravity and jump step of one frame.
    const u32 timeDiff = core::min_(timeMs - LastTime, MaxFrameGapMs);
    LastTime = timeMs;

    core::vector3df velocity = node->getPosition() - LastPosition;
    core::vector3df lookOffset;
    auto* camera = IsCamera ? static_cast<ICameraSceneNode*>(node) : nullptr;
    if (camera)
        lookOffset = camera->getTarget() - node->getPosition();
    const CTarnoSceneManager* extended = CTarnoSceneManager::from(SceneManager);
    const f32 gravityY = AffectedByGravity && extended ? extended->getGravity() * -0.1f : 0.f;

    probePhysics(node);
    // UsesPhysics starts out true, so Body is what tells whether there is something to follow;
    // without a simulation it stays null.
    if (UsesPhysics && Body)
        followBody(node, velocity);
    else
        collideAndSlide(node, velocity, gravityY, timeMs, timeDiff);

    // The view direction survives the correction, unless a model viewer aims the camera.
    if (camera && !hasModelViewer(node))
        camera->setTarget(node->getPosition() + lookOffset);
    LastPosition = node->getPosition();
}

void CTarnoAnimatorCollisionResponse::probePhysics(ISceneNode* node)
{
    if (PhysicsProbed)
        return;
    // Set before the lookup, so a scene without a simulation is asked only once.
    PhysicsProbed = true;
    IQSControlInterface* control = IQSControlInterface::fromServices();
    physics::IPhysicsSimulation* simulation = control ? control->getPhysicsSimulation() : nullptr;
    if (!simulation)
        return;
    // X serves both horizontal axes and only the height is doubled: the default radius of 6, 12, 6
    // gives a size of 6, 24, 6. A radius set after this does not reach the body.
    const core::vector3df size(Radius.X, 2.f * Radius.Y, Radius.X);
    Body = simulation->createBody(physics::EPBK_CHARACTER, node->getAbsolutePosition(),
                                  node->getAbsoluteTransformation().getRotationDegrees(), size, 1.f,
                                  AffectedByGravity);
    if (Body)
        Body->grab();
    Correction.makeIdentity();
    UsesPhysics = true;
}

void CTarnoAnimatorCollisionResponse::followBody(ISceneNode* node, core::vector3df velocity)
{
    const core::matrix4 placement = Body->getTransformation() * Correction;
    node->setPosition(placement.getTranslation() + Translation);
    if (Body->getKind() != physics::EPBK_CHARACTER)
        node->setRotation(placement.getRotationDegrees());

    core::vector3df wanted = velocity * PhysicsVelocityScale;
    const core::vector3df current = Body->getLinearVelocity();
    // Under gravity the body's vertical speed is carried over; replacing it would cancel the fall
    // in every frame.
    if (AffectedByGravity)
        wanted.Y += current.Y;
    if (JumpRemaining > Tolerance)
    {
        // Only a body that is not already rising or falling fast takes off.
        const f32 lift = JumpRemaining * 0.01f * PhysicsVelocityScale;
        // A jump speed of 2, stored as 200, gives a lift of 12, so the body takes off only while
        // its vertical speed is below 0.12 either way.
        if (0.01f * lift > core::abs_(current.Y))
            wanted.Y += lift;
    }
    // Cleared even when the body did not take off, so a refused jump does not happen later.
    JumpRemaining = 0.f;
    Body->setLinearVelocity(wanted);
}

void CTarnoAnimatorCollisionResponse::collideAndSlide(ISceneNode* node, core::vector3df velocity,
                                                      f32 gravityY, u32 timeMs, u32 timeDiff)
{
    core::vector3df gravity(0.f, gravityY * f32(timeDiff), 0.f);
    // Fall time scales the pull. With gravityY at -1 and a 20 ms frame, half a second of falling
    // gives -10 and five seconds or more give -100, while a node that is not falling gets -0.02.
    if (Falling)
        gravity *= core::min_(f32(timeMs - FallStart) / 1000.f, MaxFallSeconds);
    else
        gravity *= 0.001f;

    if (JumpRemaining > Tolerance)
    {
        // The push fades as the amount runs down: with 200 left, a 20 ms frame adds 4 units and
        // leaves 180, and the next such frame adds 3.6.
        velocity.Y += JumpRemaining * 0.001f * f32(timeDiff);
        JumpRemaining = core::max_(JumpRemaining - f32(timeDiff), 0.f);
    }
    const core::vector3df movement = gravity + velocity;
    if (movement.equals(core::vector3df(), Tolerance))
        return;
    if (!KeepSlidingSpeed)
        SlidingSpeed = movement.getLength() * 0.0001f;

    ISceneCollisionManager* collisions = SceneManager->getSceneCollisionManager();
    // ReferenceTriangle acts as a marker here: if the query reports no triangle, the comparison
    // below still finds the marker and skips the tilt.
    CollisionTriangle = ReferenceTriangle;
    bool falling = false;
    CollisionNode = nullptr;
    {
        CTarnoSelectorIgnoringNode ignoring(World, node);
        // The query works without Translation, so it is taken off the start position here and
        // added back to the result.
        ResultPosition = collisions->getCollisionResultPosition(
            World, LastPosition - Translation, Radius, velocity, CollisionTriangle, CollisionPoint,
            falling, CollisionNode, SlidingSpeed, gravity);
    }
    // Only the change to falling sets the start; setting it in each frame would keep the fall time
    // near zero.
    if (falling && !Falling)
        FallStart = timeMs;
    Falling = falling;
    node->setPosition(ResultPosition + Translation);
    if (EnableInclination && !Falling && !sameTriangle(CollisionTriangle, ReferenceTriangle))
        incline(node, CollisionTriangle);
}

void CTarnoAnimatorCollisionResponse::incline(ISceneNode* node,
                                              const core::triangle3df& ground) const
{
    // The ground triangle turned by the node's heading, so the tilt is in the node's frame.
    const f32 rotY = node->getRotation().Y;
    const core::vector3df centre = (ground.pointA + ground.pointB + ground.pointC) * 0.33333334f;
    core::vector3df a = ground.pointA;
    core::vector3df b = ground.pointB;
    core::vector3df c = ground.pointC;
    for (core::vector3df* corner : {&a, &b, &c})
        corner->rotateXZBy(rotY, centre);
    // The normal needs no unit length, since atan2 depends only on the ratio. Level ground gives
    // no tilt, a normal along (0, 1, 1) gives 45 degrees about X, and one along (1, 1, 0) gives
    // -45 about Z.
    const core::vector3df n = (b - a).crossProduct(c - a);
    node->setRotation(core::vector3df(f32(atan2(n.Z, n.Y) * core::RADTODEG64), rotY,
                                      f32(-atan2(n.X, n.Y) * core::RADTODEG64)));
}

bool CTarnoAnimatorCollisionResponse::hasModelViewer(ISceneNode* node) const
{
    return findBehaviourOfType(node, ETBT_CAMERA_MODEL_VIEWER) != nullptr;
}

void CTarnoAnimatorCollisionResponse::serializeAttributes(
    io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    CTarnoBehaviourBase::serializeAttributes(out, options);
    out->addBool(AffectedByGravityAttribute, AffectedByGravity);
    out->addBool(EnableInclinationAttribute, EnableInclination);
}

void CTarnoAnimatorCollisionResponse::deserializeAttributes(io::IAttributes* in,
                                                            io::SAttributeReadWriteOptions* options)
{
    CTarnoBehaviourBase::deserializeAttributes(in, options);
    if (in->existsAttribute(AffectedByGravityAttribute))
        AffectedByGravity = in->getAttributeAsBool(AffectedByGravityAttribute);
    if (in->existsAttribute(EnableInclinationAttribute))
        EnableInclination = in->getAttributeAsBool(EnableInclinationAttribute);
}

void CTarnoAnimatorCollisionResponse::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitVector3("Size", Radius);
    // Only whether the stored Y is non-zero counts; a changed flag rewrites the vector.
    if (isAffected(StoredGravity) != AffectedByGravity)
        StoredGravity = core::vector3df(0.f, AffectedByGravity ? -1.f : 0.f, 0.f);
    visitor.nextFieldHasOwnAttribute();
    visitor.visitVector3("gravity", StoredGravity);
    AffectedByGravity = isAffected(StoredGravity);
    visitor.visitVector3("RelativePosition", Translation);
    // A visitor may read the value or replace it, so the flag is packed before the visit and
    // unpacked after it, like the gravity vector above.
    s32 flags = EnableInclination ? InclinationFlag : 0;
    visitor.nextFieldHasOwnAttribute();
    visitor.visitInt32("flags", flags);
    EnableInclination = (flags & InclinationFlag) != 0;
    visitor.visitReserved();
    visitor.visitReserved();
    visitor.nextFieldHasOwnAttribute();
    visitor.visitFloat32("SlidingSpeed", SlidingSpeed);
}

} // namespace scene
} // namespace irr
