#pragma once

#include "behaviours/CTarnoBehaviourBase.h"
#include "behaviours/CTarnoMouseLook.h"

namespace irr
{
namespace scene
{

//! Orbits its camera around the camera's target at a fixed radius: the mouse (always, or
//! while the left button is held) swings it sideways and up or down, a swing may slide on
//! after the mouse stops, and the wheel zooms the field of view. The cursor is read only
//! while the camera is active, but the orbit and a slide go on when it is not.
class CTarnoAnimatorCameraModelViewer
    : public CTarnoBehaviourBase<CTarnoAnimatorCameraModelViewer, ETBT_CAMERA_MODEL_VIEWER>
{
public:
    using CTarnoBehaviourBase::CTarnoBehaviourBase;

    void animateNode(ISceneNode* node, u32 timeMs) override;
    bool OnEvent(const SEvent& event) override;
    bool isEventReceiverEnabled() const override { return true; }
    //! True when the camera needs the left button held to turn.
    bool getLookOnlyWhenMouseDown() const { return LookOnlyWhenMouseDown; }

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = 0) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = 0) override;

    f32 Radius = 100.f;
    f32 RotateSpeed = 300.f;
    bool NoVerticalMovement = false;
    bool LookOnlyWhenMouseDown = true;
    bool SlideAfterMovementEnd = true;
    f32 SlidingSpeed = 500.f;
    bool AllowZooming = false;
    //! Field of view bounds in degrees, and degrees per wheel step.
    f32 MinZoom = 20.f;
    f32 MaxZoom = 100.f;
    f32 ZoomSpeed = 1.6f;

protected:
    //! "VerticalMovementAllowed" is the stored flag inverted and the three switches are bits
    //! of the flags: all are exchanged as attributes of their own.
    void visitFields(IQSRecordVisitor& visitor) override;

private:
    //! The orbit steps the cursor asks for this frame, sideways and up or down.
    core::vector2df readCursor();
    //! Without input a swing goes on from its slide, which dies away.
    void slide(f32& rotation, f32& slideVelocity, f32 timeDiff) const;
    void orbitVertically(core::vector3df& pos, const core::vector3df& target,
                         const core::vector3df& up, f32 rotation, f32 timeDiff) const;
    void zoom(ICameraSceneNode* camera);

    u32 LastTime = 0;
    CTarnoMouseLook MouseLook;
    bool FirstUpdate = true;
    bool WasInactive = true;
    f32 SlideX = 0.f;
    f32 SlideY = 0.f;
    static constexpr f32 NoFixedHeight = -66666.f;
    //! The height a camera without vertical movement keeps; NoFixedHeight until taken.
    f32 FixedHeight = NoFixedHeight;
    f32 TargetFov = 90.f;
};

} // namespace scene
} // namespace irr
