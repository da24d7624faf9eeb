/*
 * Turns key and mouse events into movement of the active camera. OnEvent only records which
 * actions are held and passes mouse events to MouseLook; animateNode later applies both, scaled by
 * the time since the last frame. The view direction is worked out anew each frame from the
 * camera's target, turned by look, and written back as a new target ahead of the new position. Key
 * maps of either kind end up in one setKeyMap, which keeps two lists in step.
 */
#include "behaviours/CTarnoAnimatorCameraFPS.h"

#include "engine/ETarnoNodeTypes.h"

#include <cmath>

namespace irr
{
namespace scene
{

namespace
{

const c8* const CanFlyAttribute = "CanFly";
const c8* const LookOnlyWhenMouseDownAttribute = "LookOnlyWhenMouseDown";
const s32 LookOnlyWhenMouseDownFlag = 1;

//! Pitch kept within maxAngle of the horizon, on either side of 0/360.
f32 clampPitch(f32 pitch, f32 maxAngle)
{
    // With maxAngle 88, a pitch of 100 becomes 88 and 200 becomes 272, the nearer limit on the
    // other side of the horizon. 300 is already within 88 of 360 and stays.
    if (pitch > 2.f * maxAngle && pitch < 360.f - maxAngle)
        return 360.f - maxAngle;
    if (pitch > maxAngle && pitch < 360.f - maxAngle)
        return maxAngle;
    return pitch;
}

} // namespace

CTarnoAnimatorCameraFPS::CTarnoAnimatorCameraFPS(ISceneManager* sceneManager,
                                                 gui::ICursorControl* cursorControl)
    : CTarnoBehaviourBase(sceneManager, cursorControl)
{
    // Gives the camera working keys before anyone sets a map.
    const std::vector<SCamKeyMap> defaults = SCamKeyMap::defaultMap();
    setKeyMap(defaults.data(), u32(defaults.size()));
}

void CTarnoAnimatorCameraFPS::setKeyMap(const SCamKeyMap* entries, u32 count)
{
    // Both lists are rebuilt together in the same order: KeyMap answers events, EngineKeyMap is
    // what getKeyMap returns. The engine's entry has room for one key, so only Key goes there.
    // Each Action later indexes KeyHeld and must lie below EA_COUNT.
    KeyMap.clear();
    EngineKeyMap.clear();
    for (u32 i = 0; i < count; ++i)
    {
        KeyMap.push_back(entries[i]);
        SKeyMap engine;
        engine.Action = EKEY_ACTION(entries[i].Action);
        engine.KeyCode = entries[i].Key;
        EngineKeyMap.push_back(engine);
    }
}

void CTarnoAnimatorCameraFPS::setKeyMap(SKeyMap* map, u32 count)
{
    // Actions from EA_COUNT up have no slot in KeyHeld, so they are left out before the shared
    // overload stores the rest.
    std::vector<SCamKeyMap> entries;
    for (u32 i = 0; i < count; ++i)
        if (s32(map[i].Action) < SCamKeyMap::EA_COUNT)
            entries.push_back(SCamKeyMap{s32(map[i].Action), map[i].KeyCode, EKEY_CODE(0)});
    setKeyMap(entries.data(), u32(entries.size()));
}

void CTarnoAnimatorCameraFPS::setKeyMap(const core::array<SKeyMap>& keymap)
{
    // The pointer overload wants a non-const array, hence the copy.
    core::array<SKeyMap> copy(keymap);
    setKeyMap(copy.pointer(), copy.size());
}

bool CTarnoAnimatorCameraFPS::OnEvent(const SEvent& event)
{
    if (event.EventType == EET_KEY_INPUT_EVENT)
    {
        // The first entry that matches wins, so a key listed twice drives only its earlier action.
        // The event is reported as unhandled, which leaves it available to other receivers.
        for (const SCamKeyMap& entry : KeyMap)
            if (entry.matches(event.KeyInput.Key))
            {
                KeyHeld[entry.Action] = event.KeyInput.PressedDown;
                break;
            }
        return false;
    }
    return event.EventType == EET_MOUSE_INPUT_EVENT && CursorControl &&
           MouseLook.onMouseEvent(event.MouseInput, CursorControl, LookOnlyWhenMouseDown);
}

void CTarnoAnimatorCameraFPS::animateNode(ISceneNode* node, u32 timeMs)
{
    if (!node || s32(node->getType()) != ETNT_CAMERA || isEditor() ||
        SceneManager->getActiveCamera() != node)
        return;
    auto* camera = static_cast<ICameraSceneNode*>(node);
    if (FirstUpdate)
    {
        // The view direction below needs an up-to-date absolute position. Setting LastTime to now
        // makes the first time difference 0, so a held key cannot cause a leap.
        camera->updateAbsolutePosition();
        if (CursorControl && !LookOnlyWhenMouseDown)
            MouseLook.centre(CursorControl);
        LastTime = timeMs;
        FirstUpdate = false;
    }
    const f32 timeDiff = f32(timeMs - LastTime);
    LastTime = timeMs;

    // The angles come from the target, not from the node's own rotation, so a target set from
    // outside is taken up on the next frame.
    core::vector3df pos = camera->getPosition();
    core::vector3df rotation =
        (camera->getTarget() - camera->getAbsolutePosition()).getHorizontalAngle();
    if (CursorControl)
        look(rotation);

    // The target is placed as far ahead as the camera is from its parent's origin, but at least 1
    // away, so it never coincides with the camera. The length does not affect speed, since
    // direction is normalized.
    const f32 reach = core::max_(1.f, pos.getLength());
    core::vector3df target(0.f, 0.f, reach);
    core::matrix4 turn;
    turn.setRotationDegrees(core::vector3df(rotation.X, rotation.Y, 0.f));
    turn.transformVect(target);
    core::vector3df direction = target;
    if (NoVerticalMovement)
    {
        // Walking uses the heading alone, so looking up or down neither lifts the camera nor slows
        // it.
        direction.set(0.f, 0.f, reach);
        core::matrix4 heading;
        heading.setRotationDegrees(core::vector3df(0.f, rotation.Y, 0.f));
        heading.transformVect(direction);
    }
    direction.normalize();
    // At the default 0.1 per millisecond, a 16 ms frame moves 1.6 units.
    const f32 step = timeDiff * MoveSpeed;
    if (KeyHeld[SCamKeyMap::EA_MOVE_FORWARD])
        pos += direction * step;
    if (KeyHeld[SCamKeyMap::EA_MOVE_BACKWARD])
        pos -= direction * step;

    // Looking along +Z with up as +Y gives -X, which is why left adds and right subtracts. Y is
    // cleared before normalizing so that the step keeps its full length.
    core::vector3df strafe = target.crossProduct(camera->getUpVector());
    if (NoVerticalMovement)
        strafe.Y = 0.f;
    strafe.normalize();
    if (KeyHeld[SCamKeyMap::EA_STRAFE_LEFT])
        pos += strafe * step;
    if (KeyHeld[SCamKeyMap::EA_STRAFE_RIGHT])
        pos -= strafe * step;
    if (KeyHeld[SCamKeyMap::EA_JUMP])
        jumpCollisionResponses(camera);

    camera->setPosition(pos);
    LastTarget = target;
    // target is an offset from the camera, so moving does not change the view direction.
    camera->setTarget(pos + target);
}

void CTarnoAnimatorCameraFPS::look(core::vector3df& rotation)
{
    core::vector2df travel;
    if (!MouseLook.readTravel(CursorControl, LookOnlyWhenMouseDown, travel))
        return;
    // A pitch of 10 lowered by 30 gives -20, which wraps to 340 and passes the clamp as 20 on the
    // other side of the horizon.
    rotation.Y -= travel.X * RotateSpeed;
    rotation.X -= travel.Y * RotateSpeed;
    // A large upward travel would leave the pitch below 0, where the clamp cannot see it.
    if (!LookOnlyWhenMouseDown)
        rotation.X = clampPitch(fmodf(rotation.X + 360.f, 360.f), MaxVerticalAngle);
}

void CTarnoAnimatorCameraFPS::jumpCollisionResponses(ISceneNode* camera) const
{
    // A held jump key comes here every frame; the isFalling test keeps it from launching again in
    // mid-air.
    for (ISceneNodeAnimator* animator : camera->getAnimators())
        if (s32(animator->getType()) == ETBT_COLLISION_RESPONSE)
            if (auto* response = dynamic_cast<ISceneNodeAnimatorCollisionResponse*>(animator))
                if (!response->isFalling())
                    response->jump(JumpSpeed);
}

void CTarnoAnimatorCameraFPS::serializeAttributes(io::IAttributes* out,
                                                  io::SAttributeReadWriteOptions* options) const
{
    CTarnoBehaviourBase::serializeAttributes(out, options);
    out->addBool(CanFlyAttribute, !NoVerticalMovement);
    out->addBool(LookOnlyWhenMouseDownAttribute, LookOnlyWhenMouseDown);
}

void CTarnoAnimatorCameraFPS::deserializeAttributes(io::IAttributes* in,
                                                    io::SAttributeReadWriteOptions* options)
{
    CTarnoBehaviourBase::deserializeAttributes(in, options);
    // An absent attribute leaves the current setting as it is.
    if (in->existsAttribute(CanFlyAttribute))
        NoVerticalMovement = !in->getAttributeAsBool(CanFlyAttribute);
    if (in->existsAttribute(LookOnlyWhenMouseDownAttribute))
        LookOnlyWhenMouseDown = in->getAttributeAsBool(LookOnlyWhenMouseDownAttribute);
}

void CTarnoAnimatorCameraFPS::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitFloat32("MaxVerticalAngle", MaxVerticalAngle);
    visitor.visitFloat32("MoveSpeed", MoveSpeed);
    visitor.visitFloat32("RotateSpeed", RotateSpeed);
    visitor.visitFloat32("JumpSpeed", JumpSpeed);
    visitor.nextFieldHasOwnAttribute();
    visitor.visitBool8("NoVerticalMovement", NoVerticalMovement);
    // The visitor may read or replace the local flags, so the switch is packed before the visit
    // and unpacked after it.
    s32 flags = LookOnlyWhenMouseDown ? LookOnlyWhenMouseDownFlag : 0;
    visitor.nextFieldHasOwnAttribute();
    visitor.visitInt32("flags", flags);
    LookOnlyWhenMouseDown = (flags & LookOnlyWhenMouseDownFlag) != 0;
}

} // namespace scene
} // namespace irr
