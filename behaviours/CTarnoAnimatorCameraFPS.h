#pragma once

#include "behaviours/CTarnoBehaviourBase.h"
#include "behaviours/CTarnoMouseLook.h"
#include "behaviours/SCamKeyMap.h"
#include "engine/ITarnoMovementSpeed.h"

#include <vector>

namespace irr
{
namespace scene
{

//! First-person camera: the mouse turns it (always, or while the left button is held), the
//! arrow keys and WASD walk and strafe, space makes its collision response jump. It moves
//! only while its camera is the active one and the scene is not being edited.
class CTarnoAnimatorCameraFPS
    : public CTarnoBehaviourBase<CTarnoAnimatorCameraFPS, ETBT_CAMERA_FPS,
                                 CTarnoAnimator<ISceneNodeAnimatorCameraFPS>>,
      public ITarnoMovementSpeed
{
public:
    CTarnoAnimatorCameraFPS(ISceneManager* sceneManager, gui::ICursorControl* cursorControl);

    void animateNode(ISceneNode* node, u32 timeMs) override;
    bool OnEvent(const SEvent& event) override;
    bool isEventReceiverEnabled() const override { return true; }

    f32 getMoveSpeed() const override { return MoveSpeed; }
    void setMoveSpeed(f32 moveSpeed) override { MoveSpeed = moveSpeed; }
    f32 getRotateSpeed() const override { return RotateSpeed; }
    void setRotateSpeed(f32 rotateSpeed) override { RotateSpeed = rotateSpeed; }
    void setJumpSpeed(f32 jumpSpeed) { JumpSpeed = jumpSpeed; }
    //! Engine key-map entries become one-key entries; actions past jumping are dropped.
    void setKeyMap(SKeyMap* map, u32 count) override;
    void setKeyMap(const core::array<SKeyMap>& keymap) override;
    //! Replaces the whole key map.
    void setKeyMap(const SCamKeyMap* entries, u32 count);
    const core::array<SKeyMap>& getKeyMap() const override { return EngineKeyMap; }
    void setVerticalMovement(bool allow) override { NoVerticalMovement = !allow; }
    //! The mouse always turns this camera the same way round.
    void setInvertMouse(bool invert) override {}
    bool getLookOnlyWhenMouseDown() const { return LookOnlyWhenMouseDown; }

    f32 getMovementSpeed() const override { return MoveSpeed; }
    void setMovementSpeed(f32 speed) override { MoveSpeed = speed; }

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = 0) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = 0) override;

    f32 MaxVerticalAngle = 88.f;
    f32 MoveSpeed = 0.1f;
    f32 RotateSpeed = 300.f;
    f32 JumpSpeed = 4.f;
    bool NoVerticalMovement = false;
    bool LookOnlyWhenMouseDown = false;

protected:
    //! "CanFly" is the stored no-vertical-movement flag inverted and "LookOnlyWhenMouseDown"
    //! a bit of the flags: both are exchanged as attributes of their own.
    void visitFields(IQSRecordVisitor& visitor) override;

private:
    //! Turns by the cursor travel since the last frame.
    void look(core::vector3df& rotation);
    void jumpCollisionResponses(ISceneNode* camera) const;

    std::vector<SCamKeyMap> KeyMap;
    core::array<SKeyMap> EngineKeyMap;
    u32 LastTime = 0;
    core::vector3df LastTarget;
    CTarnoMouseLook MouseLook;
    bool KeyHeld[SCamKeyMap::EA_COUNT] = {};
    bool FirstUpdate = true;
};

} // namespace scene
} // namespace irr
