#pragma once

#include "behaviours/CTarnoBehaviourBase.h"
#include "behaviours/SCamKeyMap.h"
#include "engine/ITarnoMovementSpeed.h"

#include <vector>

namespace irr
{
namespace scene
{

class ISceneNodeAnimatorCollisionResponse;

//! Walks its node as a character under the keys: forward and backward along its facing,
//! turning left and right, running with Shift and jumping through the node's collision
//! response. Plays the mesh's named stand, walk, run and jump animations to match.
//! Steps by the engine time between frames, so a stall moves the node the whole way of
//! the stalled time in one step.
class CTarnoAnimatorKeyboardControlled
    : public CTarnoBehaviourBase<CTarnoAnimatorKeyboardControlled, ETBT_KEYBOARD_CONTROLLED>,
      public ITarnoMovementSpeed
{
public:
    CTarnoAnimatorKeyboardControlled(ISceneManager* sceneManager,
                                     gui::ICursorControl* cursorControl);
    ~CTarnoAnimatorKeyboardControlled() override;

    void animateNode(ISceneNode* node, u32 timeMs) override;
    bool isEventReceiverEnabled() const override { return true; }
    //! Remembers which mapped keys and whether Shift are held; never consumes the event.
    bool OnEvent(const SEvent& event) override;

    //! The flags of the record, exchanged as attributes by their names.
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = 0) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = 0) override;

    f32 getMoveSpeed() const { return MoveSpeed; }
    void setMoveSpeed(f32 speed) { MoveSpeed = speed; }
    void setJumpSpeed(f32 speed) { JumpSpeed = speed; }
    f32 getRotateSpeed() const { return RotateSpeed; }
    void setRotateSpeed(f32 speed) { RotateSpeed = speed; }
    //! Replaces the whole key map.
    void setKeyMap(const SCamKeyMap* entries, u32 count);

    f32 getMovementSpeed() const override { return MoveSpeed; }
    void setMovementSpeed(f32 speed) override { MoveSpeed = speed; }

    //! Units per millisecond.
    f32 MoveSpeed = 0.1f;
    f32 RunSpeed = 0.2f;
    //! Degrees per second.
    f32 RotateSpeed = 300.f;
    f32 JumpSpeed = 0.2f;
    core::stringc StandAnimation;
    core::stringc WalkAnimation;
    core::stringc JumpAnimation;
    core::stringc RunAnimation;
    core::vector3df AdditionalRotationForLooking;
    bool DisableWithoutActiveCamera = false;
    bool UseAcceleration = false;
    //! Shares of the speed gained and lost per second, in [0, 1].
    f32 AccelerationSpeed = 0.1f;
    f32 DecelerationSpeed = 0.1f;
    bool PauseAfterJump = false;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;

private:
    enum EAnimation
    {
        EAN_STAND,
        EAN_WALK,
        EAN_JUMP,
        EAN_RUN
    };

    void bind(ISceneNode* node, u32 timeMs);
    //! False while a camera is active that does not follow node from behind (a third-person
    //! camera), when the settings ask so.
    bool mayMove(ISceneNode* node) const;
    void turn(ISceneNode* node, f32 timeDiff) const;
    //! The way to go this step along the facing; runs the acceleration state.
    core::vector3df stepMove(ISceneNode* node, f32 timeDiff);
    void move(ISceneNode* node, const core::vector3df& move,
              ISceneNodeAnimatorCollisionResponse* collision);
    void standWhenIdle(ISceneNode* node, ISceneNodeAnimatorCollisionResponse* collision) const;
    void jump(ISceneNode* node, u32 timeMs, ISceneNodeAnimatorCollisionResponse* collision);
    bool held(s32 action) const { return KeyHeld[action]; }

    const core::stringc& animationName(EAnimation animation) const;
    //! Plays the named animation; all but the jump loop.
    void play(ISceneNode* node, EAnimation animation, bool backwards) const;
    bool isPlaying(ISceneNode* node, EAnimation animation) const;

    std::vector<SCamKeyMap> KeyMap;
    ISceneNode* BoundNode = nullptr;
    bool Registered = false;
    bool FirstUpdate = true;
    u32 LastTimeMs = 0;
    u32 LastJumpTimeMs = 0;
    bool KeyHeld[SCamKeyMap::EA_COUNT] = {};
    bool ShiftHeld = false;
    f32 CurrentSpeed = 0.f;
    bool LastDirectionForward = true;
    bool WasMoving = false;
};

} // namespace scene
} // namespace irr
