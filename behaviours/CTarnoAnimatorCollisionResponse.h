#pragma once

#include "behaviours/CTarnoBehaviourBase.h"
#include "engine/ITarnoSlidingSpeed.h"

namespace irr
{
namespace physics
{
class IPhysicsBody;
}
namespace scene
{

//! Keeps its node out of the world: the node's movement since the last frame, plus gravity
//! and jumping, goes through the engine's ellipsoid collide-and-slide query over the world
//! selector. When the scene has a physics simulation, a character body is driven instead
//! and the node follows it.
class CTarnoAnimatorCollisionResponse
    : public CTarnoBehaviourBase<CTarnoAnimatorCollisionResponse, ETBT_COLLISION_RESPONSE,
                                 CTarnoAnimator<ISceneNodeAnimatorCollisionResponse>>,
      public ITarnoSlidingSpeed
{
public:
    CTarnoAnimatorCollisionResponse(ISceneManager* sceneManager,
                                    gui::ICursorControl* cursorControl);
    ~CTarnoAnimatorCollisionResponse() override;

    void animateNode(ISceneNode* node, u32 timeMs) override;
    //! Forgets the node, so the next frame starts from wherever it is then.
    void restart() override;

    bool isFalling() const override { return Falling; }
    void setEllipsoidRadius(const core::vector3df& radius) override { Radius = radius; }
    core::vector3df getEllipsoidRadius() const override { return Radius; }
    //! Only whether Y is non-zero counts: the scene decides the strength.
    void setGravity(const core::vector3df& gravity) override;
    core::vector3df getGravity() const override;
    void setAffectedByGravity(bool affected) { AffectedByGravity = affected; }
    bool isAffectedByGravity() const { return AffectedByGravity; }
    //! Starts a jump unless one is in progress.
    void jump(f32 jumpSpeed) override;
    //! The target of a camera always follows the corrected position.
    void setAnimateTarget(bool enable) override {}
    bool getAnimateTarget() const override { return true; }
    void setEllipsoidTranslation(const core::vector3df& translation) override
    {
        Translation = translation;
    }
    core::vector3df getEllipsoidTranslation() const override { return Translation; }
    //! Replaces the world (grabbed), clears falling and restarts the clock.
    void setWorld(ITriangleSelector* newWorld) override;
    ITriangleSelector* getWorld() const override { return World; }
    void setTargetNode(ISceneNode* node) override { bindNode(node); }
    ISceneNode* getTargetNode() const override { return Node; }
    bool collisionOccurred() const override { return CollisionNode != nullptr; }
    const core::vector3df& getCollisionPoint() const override { return CollisionPoint; }
    const core::triangle3df& getCollisionTriangle() const override { return CollisionTriangle; }
    const core::vector3df& getCollisionResultPosition() const override { return ResultPosition; }
    ISceneNode* getCollisionNode() const override { return CollisionNode; }
    //! The character body driven under physics, or null.
    physics::IPhysicsBody* getBody() const { return Body; }
    //! Documents never set one; movement is never vetoed.
    void setCollisionCallback(ICollisionCallback* callback) override {}

    bool usesPhysics() const { return UsesPhysics; }
    f32 getSlidingSpeed() const override { return SlidingSpeed; }
    void setSlidingSpeed(f32 speed) override { SlidingSpeed = speed; }
    void setKeepSlidingSpeed(bool keep) override { KeepSlidingSpeed = keep; }

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = 0) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = 0) override;

    core::vector3df Radius{6.f, 12.f, 6.f};
    core::vector3df Translation{0.f, 3.f, 0.f};
    bool AffectedByGravity = true;
    bool EnableInclination = false;
    f32 SlidingSpeed = 0.0005f;

protected:
    //! The gravity vector and the flags are shown as flags of their own; the sliding speed
    //! has no attribute.
    void visitFields(IQSRecordVisitor& visitor) override;

private:
    void bindNode(ISceneNode* node);
    //! Creates the character body once, when the scene has a simulation.
    void probePhysics(ISceneNode* node);
    void followBody(ISceneNode* node, core::vector3df velocity);
    void collideAndSlide(ISceneNode* node, core::vector3df velocity, f32 gravityY, u32 timeMs,
                         u32 timeDiff);
    void incline(ISceneNode* node, const core::triangle3df& ground) const;
    bool hasModelViewer(ISceneNode* node) const;

    //! The record's gravity vector, kept as read so that writing gives it back.
    core::vector3df StoredGravity{0.f, -1.f, 0.f};
    ISceneNode* Node = nullptr;
    bool IsCamera = false;
    ITriangleSelector* World = nullptr;
    core::vector3df LastPosition;
    u32 LastTime = 0;
    bool Falling = false;
    u32 FallStart = 0;
    f32 JumpRemaining = 0.f;
    core::triangle3df ReferenceTriangle;
    bool KeepSlidingSpeed = false;
    bool PhysicsProbed = false;
    bool UsesPhysics = true;
    physics::IPhysicsBody* Body = nullptr;
    core::matrix4 Correction;
    core::vector3df CollisionPoint;
    core::triangle3df CollisionTriangle;
    core::vector3df ResultPosition;
    ISceneNode* CollisionNode = nullptr;
};

} // namespace scene
} // namespace irr
