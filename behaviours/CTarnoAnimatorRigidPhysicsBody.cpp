/*
 * Ties a node to a body in the physics simulation. The first animated frame creates the body from
 * the node's placement; from then on each frame copies the body's placement back to the node and
 * looks for a contact that should run the action list. Both the simulation and the body are held
 * by reference from creation until releaseBody, which runs on node deletion and on destruction.
 */
#include "behaviours/CTarnoAnimatorRigidPhysicsBody.h"

#include "engine/IQSControlInterface.h"
#include "engine/IPhysicsBody.h"
#include "engine/IPhysicsSimulation.h"

namespace irr
{
namespace scene
{
namespace
{

const c8* const BodyTypeNames[] = {"Sphere", "Box", "Cylinder", "Capsule", nullptr};
const f32 MinimalDensity = 0.00001f;
const f32 MaximalDensity = 1000000.f;
const f32 Tolerance = 0.000001f;

// The shapes described by a radius and a height. A sphere is not one of them, as it has a radius
// alone, and callers test for it first.
bool isRound(s32 bodyType)
{
    return bodyType == physics::EPBK_CYLINDER || bodyType == physics::EPBK_CAPSULE;
}

core::matrix4 placement(const core::vector3df& position, const core::vector3df& rotationDegrees)
{
    core::matrix4 matrix;
    matrix.setRotationDegrees(rotationDegrees);
    matrix.setTranslation(position);
    return matrix;
}

} // namespace

CTarnoAnimatorRigidPhysicsBody::CTarnoAnimatorRigidPhysicsBody(ISceneManager* sceneManager,
                                                               gui::ICursorControl* cursorControl)
    : CTarnoBehaviourBase(sceneManager, cursorControl)
{
}

CTarnoAnimatorRigidPhysicsBody::~CTarnoAnimatorRigidPhysicsBody()
{
    releaseBody();
}

void CTarnoAnimatorRigidPhysicsBody::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitEnum("BodyType", BodyType, BodyTypeNames);
    // Density and Size are marked because the two attribute methods exchange them themselves, one
    // with a clamp and the other in a form that depends on the shape.
    visitor.nextFieldHasOwnAttribute();
    visitor.visitFloat32("Density", Density);
    visitor.visitVector3("AdditionalPosition", AdditionalPosition);
    visitor.visitVector3("AdditionalRotation", AdditionalRotation);
    visitor.nextFieldHasOwnAttribute();
    visitor.visitVector3("Size", Size);
    visitor.visitReserved();
    visitor.visitBool8("DoActionOnImpact", DoActionOnImpact);
    visitor.visitActionList("Action", Action);
    visitor.visitInt32("TriggerMaximalEveryMs", TriggerMaximalEveryMs);
    visitor.visitFloat32("MinimalForceToTrigger", MinimalForceToTrigger);
}

void CTarnoAnimatorRigidPhysicsBody::serializeAttributes(
    io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    CTarnoBehaviourBase::serializeAttributes(out, options);
    out->addFloat("Density", Density);
    // Round bodies show their size as the editor asks for it: across and along Y.
    if (BodyType == physics::EPBK_SPHERE)
        out->addFloat("Radius", Size.X);
    else if (isRound(BodyType))
    {
        out->addFloat("Radius", Size.X);
        out->addFloat("Height", Size.Y);
    }
    else
        out->addVector3d("Size", Size);
}

void CTarnoAnimatorRigidPhysicsBody::deserializeAttributes(io::IAttributes* in,
                                                           io::SAttributeReadWriteOptions* options)
{
    // Must come first, since it sets the BodyType that decides which size attributes are read
    // below.
    CTarnoBehaviourBase::deserializeAttributes(in, options);
    if (in->existsAttribute("Density"))
        Density = core::clamp(in->getAttributeAsFloat("Density"), MinimalDensity, MaximalDensity);
    // A sphere keeps its radius in all three components, so they stay equal.
    if (BodyType == physics::EPBK_SPHERE && in->existsAttribute("Radius"))
        Size.X = Size.Y = Size.Z = in->getAttributeAsFloat("Radius");
    else if (isRound(BodyType))
    {
        if (in->existsAttribute("Radius"))
            Size.X = in->getAttributeAsFloat("Radius");
        if (in->existsAttribute("Height"))
            Size.Y = in->getAttributeAsFloat("Height");
    }
    else if (in->existsAttribute("Size"))
        Size = in->getAttributeAsVector3d("Size");
}

void CTarnoAnimatorRigidPhysicsBody::animateNode(ISceneNode* node, u32 timeMs)
{
    if (!node)
        return;
    // Tested by attempt, not by success: when no simulation was available the first time, later
    // frames do not try again.
    if (!BodyTried)
        createBody(node);
    if (!Body)
        return;
    copyBodyToNode(node);
    handleImpact(node, timeMs);
}

void CTarnoAnimatorRigidPhysicsBody::createBody(ISceneNode* node)
{
    BodyTried = true;
    IQSControlInterface* control = IQSControlInterface::fromServices();
    Simulation = control ? control->getPhysicsSimulation() : nullptr;
    if (!Simulation)
        return;
    // Held because releaseBody needs the simulation to remove the body.
    Simulation->grab();
    // The body starts where copying it back gives the node its own place again.
    const core::matrix4 bodyPlacement =
        placement(node->getAbsolutePosition(), node->getRotation()) *
        placement(AdditionalPosition, AdditionalRotation);
    // The inverse of the additional placement, which copyBodyToNode multiplies on the right to
    // cancel it. With an AdditionalPosition of (0, 1, 0) and an unrotated node at height 5, the
    // body starts at 6 and copying back gives 5 again.
    Offset = placement(AdditionalPosition, AdditionalRotation);
    Offset.makeInverse();
    // The node's scale is applied to the size here, once; scaling the node later does not resize
    // the body.
    Body = Simulation->createBody(BodyType, bodyPlacement.getTranslation(),
                                  bodyPlacement.getRotationDegrees(), Size * node->getScale(),
                                  Density, true);
    // Balanced by the drop in releaseBody.
    Body->grab();
}

void CTarnoAnimatorRigidPhysicsBody::copyBodyToNode(ISceneNode* node) const
{
    const core::matrix4 nodePlacement = Body->getTransformation() * Offset;
    node->setPosition(nodePlacement.getTranslation());
    node->setRotation(nodePlacement.getRotationDegrees());
}

void CTarnoAnimatorRigidPhysicsBody::handleImpact(ISceneNode* node, u32 timeMs)
{
    // A contact stamp of 0 means that nothing has been hit since the last look.
    if (!DoActionOnImpact || !Action.get() || Body->getContactStamp() == 0)
        return;
    // The first impact is due at once, and an interval of 0 sets no limit. With an interval of 500
    // and a last run at 1000, time 1500 is still too early and 1501 is due.
    const bool due = !HasRunOnImpact || TriggerMaximalEveryMs == 0 ||
                     LastImpactRunMs + u32(TriggerMaximalEveryMs) < timeMs;
    // A threshold of about zero accepts any contact; otherwise the impulse must exceed it, not
    // just equal it.
    const bool hardEnough = core::abs_(MinimalForceToTrigger) <= Tolerance ||
                            Body->getImpulse() > MinimalForceToTrigger;
    if (due && hardEnough)
    {
        Action.run(node, SceneManager);
        // Needed beside the time, since a LastImpactRunMs of 0 alone could not tell a run at time
        // 0 from no run.
        HasRunOnImpact = true;
        LastImpactRunMs = timeMs;
    }
    // Every recorded contact is looked at once.
    Body->setContactStamp(0);
}

void CTarnoAnimatorRigidPhysicsBody::setLinearVelocity(const core::vector3df& velocity)
{
    // A velocity set before the first animated frame has made the body is dropped, not kept for
    // later.
    if (Body)
        Body->setLinearVelocity(velocity);
}

void CTarnoAnimatorRigidPhysicsBody::onNodeDeleted()
{
    CTarnoBehaviourBase::onNodeDeleted();
    releaseBody();
}

void CTarnoAnimatorRigidPhysicsBody::releaseBody()
{
    // The body leaves the simulation before its reference is dropped, and the simulation goes last
    // because removeBody needs it. Clearing both pointers lets the destructor call this again
    // after onNodeDeleted without releasing twice. BodyTried stays set, so no new body is made
    // afterwards.
    if (Body)
    {
        Simulation->removeBody(Body);
        Body->drop();
        Body = nullptr;
    }
    if (Simulation)
    {
        Simulation->drop();
        Simulation = nullptr;
    }
}

} // namespace scene
} // namespace irr
