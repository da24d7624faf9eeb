#pragma once

#include <irrlicht.h>

#include <vector>

namespace irr
{
namespace scene
{

//! One key-map entry of the keyboard-steered cameras: an action and up to two keys.
struct SCamKeyMap
{
    //! What the keys do; the numbers are the engine's EKEY_ACTION values.
    enum EAction : s32
    {
        EA_MOVE_FORWARD = 0,
        EA_MOVE_BACKWARD = 1,
        EA_STRAFE_LEFT = 2,
        EA_STRAFE_RIGHT = 3,
        EA_JUMP = 4,
        EA_COUNT = 5
    };

    s32 Action = EA_MOVE_FORWARD;
    EKEY_CODE Key = KEY_KEY_CODES_COUNT;
    //! A second key for the same action; 0 for none.
    EKEY_CODE SecondKey = EKEY_CODE(0);

    //! The map both keyboard-steered behaviours start with: the arrows and WASD, space jumps.
    static std::vector<SCamKeyMap> defaultMap()
    {
        return {{EA_MOVE_FORWARD, KEY_UP, KEY_KEY_W},
                {EA_MOVE_BACKWARD, KEY_DOWN, KEY_KEY_S},
                {EA_STRAFE_LEFT, KEY_LEFT, KEY_KEY_A},
                {EA_STRAFE_RIGHT, KEY_RIGHT, KEY_KEY_D},
                {EA_JUMP, KEY_SPACE, EKEY_CODE(0)}};
    }

    //! True when key is one of the entry's keys.
    bool matches(EKEY_CODE key) const { return key == Key || (SecondKey != 0 && key == SecondKey); }
};

} // namespace scene
} // namespace irr
