#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! Behaviour type ids, as getType() returns them and as the document stores them.
enum ETarnoBehaviourType : s32
{
    ETBT_ROTATION = 100,
    ETBT_FLY_STRAIGHT = 101,
    ETBT_FLY_CIRCLE = 102,
    ETBT_COLLISION_RESPONSE = 103,
    ETBT_CAMERA_FPS = 104,
    ETBT_CAMERA_MODEL_VIEWER = 105,
    ETBT_FOLLOW_PATH = 106,
    ETBT_ON_CLICK = 107,
    ETBT_ON_COLLIDE = 108,
    ETBT_ANIMATE_TEXTURES = 109,
    ETBT_ON_MOUSE_MOVE = 110,
    ETBT_TIMER = 111,
    ETBT_ON_KEY_PRESS = 112,
    ETBT_GAME_AI = 113,
    ETBT_3RD_PERSON_CAMERA = 114,
    ETBT_KEYBOARD_CONTROLLED = 115,
    ETBT_ON_FIRST_FRAME = 116,
    ETBT_EXTENSION_SCRIPT = 117,
    ETBT_RIGID_PHYSICS_BODY = 118
};

//! The behaviour type id as the engine's animator type.
inline ESCENE_NODE_ANIMATOR_TYPE toAnimatorType(ETarnoBehaviourType type)
{
    return static_cast<ESCENE_NODE_ANIMATOR_TYPE>(type);
}

} // namespace scene
} // namespace irr
