#pragma once

#include "behaviours/CTarnoBehaviourBase.h"
#include "behaviours/CTarnoWorldSelectorHolder.h"

namespace irr
{
namespace scene
{

//! Follows another node with its camera: the camera looks at the followed node and, in the
//! following modes, keeps the offset it had on its first active frame, turning with the node
//! or not, glides there unless the node jumped far, and stops short of walls in between.
class CTarnoAnimator3rdPersonCamera
    : public CTarnoBehaviourBase<CTarnoAnimator3rdPersonCamera, ETBT_3RD_PERSON_CAMERA>,
      public CTarnoWorldSelectorHolder
{
public:
    //! How the camera follows.
    enum EFollowMode : s32
    {
        EFM_FIXED = 0,
        EFM_FROM_BEHIND = 1,
        EFM_FROM_BEHIND_FIXED_ROTATION = 2
    };

    using CTarnoBehaviourBase::CTarnoBehaviourBase;

    void animateNode(ISceneNode* node, u32 timeMs) override;
    //! Follows the stored node at once when the scene already has it.
    void readBody(CTarnoDeserializer& reader) override;
    //! The clone also shares the world triangle selector.
    ISceneNodeAnimator* createClone(ISceneNode* node, ISceneManager* newManager) override;

    //! The node followed, or null; not grabbed, and checked to be in the scene each frame.
    ISceneNode* getFollowedNode() const { return Followed; }
    void setCollideWithWorld(bool collide) { CollideWithWorld = collide; }

    s32 ObjectToFollow = -1;
    core::vector3df AdditionalRotationForLooking;
    s32 FollowMode = EFM_FROM_BEHIND;
    f32 FollowSmoothingSpeed = 15.f;
    f32 TargetHeight = 0.f;
    bool CollideWithWorld = true;

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = 0) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = 0) override;

protected:
    //! "CollideWithWorld" is a bit of the flags, exchanged as an attribute of its own.
    void visitFields(IQSRecordVisitor& visitor) override;

private:
    //! Looks the followed node up once, and again after it left the scene; the same node
    //! again changes nothing.
    void resolveFollowed();
    void follow(ISceneNode* node);
    //! Where the camera goes this frame, or false when it stays.
    bool followPosition(ICameraSceneNode* camera, u32 timeMs, core::vector3df& newPos);
    //! Shortens the way back from the target to newPos so the camera stops before a wall.
    void keepOutOfWalls(ICameraSceneNode* camera, core::vector3df& newPos) const;

    ISceneNode* Followed = nullptr;
    bool FollowResolved = false;
    bool NeedsPlacement = false;
    //! The camera's place in the followed node's frame; zero until taken.
    core::vector3df FollowOffset;
    core::vector3df TargetOffset;
    u32 LastTime = 0;
};

} // namespace scene
} // namespace irr
