#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! Code given for a key name that is not in the table.
constexpr s32 UnknownKeyCode = 255;

//! The key names key triggers exchange, null-terminated, in table order.
extern const c8* const TarnoKeyNames[];

//! The name of a key code, or "" when the table has none.
const c8* getTarnoKeyName(s32 keyCode);
//! The key code of a name (matched exactly), or UnknownKeyCode.
s32 getTarnoKeyCode(const c8* name);

} // namespace scene
} // namespace irr
