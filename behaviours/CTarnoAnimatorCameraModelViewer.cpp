/*
 * Moves a camera in small straight steps around its target and then pulls it back to the orbit
 * radius. Mouse events go to MouseLook, except the wheel, which only sets a wanted field of view
 * for zoom to approach over later frames. Each frame animateNode reads the cursor, lets slide
 * replace missing input with leftover motion, applies the sideways step, then the vertical one or
 * a fixed height, and finally restores the radius. An inactive camera skips the cursor but runs
 * the remaining steps.
 */
#include "behaviours/CTarnoAnimatorCameraModelViewer.h"

#include "engine/ETarnoNodeTypes.h"

namespace irr
{
namespace scene
{

namespace
{

const c8* const VerticalMovementAllowedAttribute = "VerticalMovementAllowed";
const c8* const LookOnlyWhenMouseDownAttribute = "LookOnlyWhenMouseDown";
const c8* const SlideAfterMovementEndAttribute = "SlideAfterMovementEnd";
const c8* const AllowZoomingAttribute = "AllowZooming";

const s32 LookOnlyWhenMouseDownFlag = 1;
const s32 SlideAfterMovementEndFlag = 2;
const s32 AllowZoomingFlag = 4;

const f32 NoMovement = 0.000001f;
//! A drag turns by its travel across a 640 x 480 window, scaled down by this.
const f32 DragWidth = 640.f;
const f32 DragHeight = 480.f;
const f32 DragScale = 50000.f;
//! Each frame a slide keeps this share of its speed.
const f32 SlideDamping = 0.9f;
//! The camera stays farther than this share of the radius from the poles.
const f32 PoleDistance = 0.1f;
//! Each frame the zoom covers this share of the way to the wanted field of view.
const f32 ZoomShare = 0.125f;

// Compares with a small threshold, since a float that is dying away may not be exactly 0.
bool isMoving(f32 rotation)
{
    return core::abs_(rotation) > NoMovement;
}

//! value moved toward 0 by step, stopping at 0.
f32 towardZero(f32 value, f32 step)
{
    if (value > 0.f)
        return core::max_(0.f, value - step);
    return core::min_(0.f, value + step);
}

} // namespace

bool CTarnoAnimatorCameraModelViewer::OnEvent(const SEvent& event)
{
    if (event.EventType != EET_MOUSE_INPUT_EVENT || !CursorControl)
        return false;
    if (event.MouseInput.Event != EMIE_MOUSE_WHEEL)
        return MouseLook.onMouseEvent(event.MouseInput, CursorControl, LookOnlyWhenMouseDown);
    if (!AllowZooming)
        return false;
    // With the defaults, one positive wheel step from 90 asks for 91.6 degrees; the result stays
    // between MinZoom and MaxZoom.
    TargetFov = core::clamp(ZoomSpeed * event.MouseInput.Wheel + TargetFov, MinZoom, MaxZoom);
    return true;
}

void CTarnoAnimatorCameraModelViewer::animateNode(ISceneNode* node, u32 timeMs)
{
    if (!node || s32(node->getType()) != ETNT_CAMERA)
        return;
    auto* camera = static_cast<ICameraSceneNode*>(node);
    const bool inactive = SceneManager && SceneManager->getActiveCamera() != camera;
    if (FirstUpdate)
    {
        camera->updateAbsolutePosition();
        LastTime = timeMs;
        FirstUpdate = false;
    }
    // WasInactive starts out true, so the cursor is centred on the first active frame as well as
    // on each return. Otherwise the cursor's offset from before would count as travel and swing
    // the camera.
    if (inactive)
        WasInactive = true;
    else if (WasInactive)
    {
        if (CursorControl && !LookOnlyWhenMouseDown)
            MouseLook.centre(CursorControl);
        WasInactive = false;
    }
    const f32 timeDiff = f32(timeMs - LastTime);
    LastTime = timeMs;

    core::vector3df pos = camera->getPosition();
    const core::vector3df target = camera->getTarget();
    const core::vector3df dir = target - camera->getAbsolutePosition();
    core::vector2df rotation;
    if (CursorControl && !inactive)
        rotation = readCursor();
    // slide divides by SlidingSpeed, so a speed of about 0 must not get there.
    if (SlideAfterMovementEnd && core::abs_(SlidingSpeed) > NoMovement)
    {
        slide(rotation.X, SlideX, timeDiff);
        slide(rotation.Y, SlideY, timeDiff);
    }

    // Clearing Y keeps a sideways swing at its height, and normalizing afterwards makes its speed
    // independent of how steeply the camera looks down.
    const core::vector3df up = camera->getUpVector();
    core::vector3df side = dir.crossProduct(up);
    side.Y = 0.f;
    side.normalize();
    if (isMoving(rotation.X))
        pos += side * timeDiff * rotation.X;
    if (!NoVerticalMovement)
        orbitVertically(pos, target, up, rotation.Y, timeDiff);
    else
    {
        // The height is taken once, on the first frame without vertical movement. It is put back
        // every frame because the radius scaling at the end can shift it.
        if (FixedHeight == NoFixedHeight)
            FixedHeight = pos.Y;
        pos.Y = FixedHeight;
    }
    if (AllowZooming)
        zoom(camera);
    // The steps above are straight lines that leave the orbit. With Radius 100, a sideways step of
    // 10 ends about 100.5 from the target and is scaled back to 100. A changed Radius also takes
    // effect here, at once.
    camera->setPosition(target + (pos - target).normalize() * Radius);
}

core::vector2df CTarnoAnimatorCameraModelViewer::readCursor()
{
    core::vector2df travel;
    if (!MouseLook.readTravel(CursorControl, LookOnlyWhenMouseDown, travel))
        return core::vector2df();
    // At RotateSpeed 300, a travel of 0.1 gives -0.384 sideways and -0.288 vertically. The caller
    // multiplies this by the frame's milliseconds.
    if (LookOnlyWhenMouseDown)
        return core::vector2df(travel.X * -DragWidth * RotateSpeed / DragScale,
                               travel.Y * -DragHeight * RotateSpeed / DragScale);
    return travel * RotateSpeed;
}

void CTarnoAnimatorCameraModelViewer::slide(f32& rotation, f32& slideVelocity, f32 timeDiff) const
{
    // While there is input it passes through unchanged, and only the speed to slide on with is
    // stored. With SlidingSpeed 500 that is half the input: 0.4 stores 0.2.
    if (isMoving(rotation))
    {
        slideVelocity = rotation * (SlidingSpeed / 1000.f);
        return;
    }
    // The stored speed is used first and reduced afterwards. From 0.2, a 16 ms frame turns by 0.2,
    // then leaves 0.2 * 0.9 - 16 / 500 = 0.148 for the next. The fixed part makes the slide end,
    // where damping alone would only shrink it.
    rotation = slideVelocity;
    slideVelocity = towardZero(slideVelocity * SlideDamping, timeDiff / SlidingSpeed);
}

void CTarnoAnimatorCameraModelViewer::orbitVertically(core::vector3df& pos,
                                                      const core::vector3df& target,
                                                      const core::vector3df& up, f32 rotation,
                                                      f32 timeDiff) const
{
    if (!isMoving(rotation))
        return;
    // up is copied because normalize changes the vector in place.
    const core::vector3df newPos = pos + core::vector3df(up).normalize() * timeDiff * rotation;
    // Past the pole the orbit would flip over.
    const f32 closest = Radius * PoleDistance;
    // The new position is brought to the target's height, so the distance measured is that from
    // the vertical line through the target. With Radius 100 it must exceed 10; a step that breaks
    // this is dropped whole, not shortened.
    const core::vector3df level(newPos.X, target.Y, newPos.Z);
    if (pos.getDistanceFrom(target) > closest && level.getDistanceFrom(target) > closest)
        pos = newPos;
}

void CTarnoAnimatorCameraModelViewer::zoom(ICameraSceneNode* camera)
{
    // The camera keeps its angle in radians, while the zoom limits are in degrees.
    f32 fov = camera->getFOV() * core::RADTODEG;
    // The limits can change after the last wheel event, so the wanted angle is clamped again.
    TargetFov = core::clamp(TargetFov, MinZoom, MaxZoom);
    // Going from 60 to 90 degrees, the first step is 30 / 8 = 3.75. ZoomSpeed is the smallest
    // step, so the approach does not slow to a crawl near the end.
    const f32 step = core::max_(core::abs_(TargetFov - fov) * ZoomShare, ZoomSpeed);
    if (fov < MaxZoom - step && fov < TargetFov)
        fov = core::min_(fov + step, MaxZoom);
    if (fov > MinZoom + step && fov > TargetFov)
        fov = core::max_(fov - step, MinZoom);
    camera->setFOV(fov * core::DEGTORAD);
}

void CTarnoAnimatorCameraModelViewer::serializeAttributes(
    io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
    CTarnoBehaviourBase::serializeAttributes(out, options);
    out->addBool(VerticalMovementAllowedAttribute, !NoVerticalMovement);
    out->addBool(LookOnlyWhenMouseDownAttribute, LookOnlyWhenMouseDown);
    out->addBool(SlideAfterMovementEndAttribute, SlideAfterMovementEnd);
    out->addBool(AllowZoomingAttribute, AllowZooming);
}

void CTarnoAnimatorCameraModelViewer::deserializeAttributes(io::IAttributes* in,
                                                            io::SAttributeReadWriteOptions* options)
{
    // The switches first: the values that follow them are read only while they are on.
    if (in->existsAttribute(VerticalMovementAllowedAttribute))
        NoVerticalMovement = !in->getAttributeAsBool(VerticalMovementAllowedAttribute);
    if (in->existsAttribute(LookOnlyWhenMouseDownAttribute))
        LookOnlyWhenMouseDown = in->getAttributeAsBool(LookOnlyWhenMouseDownAttribute);
    if (in->existsAttribute(SlideAfterMovementEndAttribute))
        SlideAfterMovementEnd = in->getAttributeAsBool(SlideAfterMovementEndAttribute);
    if (in->existsAttribute(AllowZoomingAttribute))
        AllowZooming = in->getAttributeAsBool(AllowZoomingAttribute);
    CTarnoBehaviourBase::deserializeAttributes(in, options);
}

void CTarnoAnimatorCameraModelViewer::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitFloat32("Radius", Radius);
    visitor.visitFloat32("RotateSpeed", RotateSpeed);
    visitor.nextFieldHasOwnAttribute();
    visitor.visitBool8("NoVerticalMovement", NoVerticalMovement);
    // Bits are packed for a visitor that reads and unpacked for one that writes. The defaults give
    // 3: look only with the button down and slide, without zooming.
    s32 flags = (LookOnlyWhenMouseDown ? LookOnlyWhenMouseDownFlag : 0) |
                (SlideAfterMovementEnd ? SlideAfterMovementEndFlag : 0) |
                (AllowZooming ? AllowZoomingFlag : 0);
    visitor.nextFieldHasOwnAttribute();
    visitor.visitInt32("flags", flags);
    LookOnlyWhenMouseDown = (flags & LookOnlyWhenMouseDownFlag) != 0;
    SlideAfterMovementEnd = (flags & SlideAfterMovementEndFlag) != 0;
    AllowZooming = (flags & AllowZoomingFlag) != 0;
    // These tests use the switches just unpacked, so they must stay below the flags. With flags 3
    // the sliding speed is visited and the three zoom values are skipped, keeping what they had.
    if (SlideAfterMovementEnd)
        visitor.visitFloat32("SlidingSpeed", SlidingSpeed);
    if (AllowZooming)
    {
        visitor.visitFloat32("MinZoom", MinZoom);
        visitor.visitFloat32("MaxZoom", MaxZoom);
        visitor.visitFloat32("ZoomSpeed", ZoomSpeed);
    }
}

} // namespace scene
} // namespace irr
