#pragma once

#include "actions/CQSOptionalActionList.h"
#include "behaviours/CTarnoBehaviourBase.h"
#include "engine/EPhysicsBodyKind.h"

namespace irr
{
namespace physics
{
class IPhysicsBody;
class IPhysicsSimulation;
} // namespace physics

namespace scene
{

//! Makes its node a dynamic body of the scene's physics simulation: the body is created on
//! the first frame, shaped like the node, and its place is copied back to the node every
//! frame. Hard enough impacts can run an action list.
class CTarnoAnimatorRigidPhysicsBody
    : public CTarnoBehaviourBase<CTarnoAnimatorRigidPhysicsBody, ETBT_RIGID_PHYSICS_BODY>
{
public:
    CTarnoAnimatorRigidPhysicsBody(ISceneManager* sceneManager, gui::ICursorControl* cursorControl);
    ~CTarnoAnimatorRigidPhysicsBody() override;

    void animateNode(ISceneNode* node, u32 timeMs) override;
    //! Takes the body out of its simulation.
    void onNodeDeleted() override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = 0) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = 0) override;

    //! Sets the body's linear velocity; nothing before the body exists.
    void setLinearVelocity(const core::vector3df& velocity);
    //! The body, or null before the first frame or without physics.
    physics::IPhysicsBody* getBody() const { return Body; }

    //! EPhysicsBodyKind of the body: sphere, box, cylinder or capsule.
    s32 BodyType = physics::EPBK_BOX;
    //! The body's mass.
    f32 Density = 1.f;
    //! Where the body centre lies from the node, in the body's frame.
    core::vector3df AdditionalPosition;
    //! How the body is turned against the node, in degrees.
    core::vector3df AdditionalRotation;
    //! The body's size before the node's scale.
    core::vector3df Size = core::vector3df(10, 10, 10);
    bool DoActionOnImpact = false;
    CQSOptionalActionList Action;
    //! Impacts closer than this to the last run run nothing; 0 runs every one.
    s32 TriggerMaximalEveryMs = 100;
    //! Impacts with at most this impulse run nothing; 0 runs every one.
    f32 MinimalForceToTrigger = 3.2f;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;

private:
    void createBody(ISceneNode* node);
    void copyBodyToNode(ISceneNode* node) const;
    void handleImpact(ISceneNode* node, u32 timeMs);
    void releaseBody();

    bool BodyTried = false;
    physics::IPhysicsSimulation* Simulation = nullptr;
    physics::IPhysicsBody* Body = nullptr;
    //! Turns the body's transformation into the node's.
    core::matrix4 Offset;
    bool HasRunOnImpact = false;
    u32 LastImpactRunMs = 0;
};

} // namespace scene
} // namespace irr
