#pragma once

#include <irrlicht.h>

namespace irr
{

//! The player's window icon, a PNG compiled into the program.
extern const u8 PlayerIconPng[];
//! Its size in bytes.
extern const u32 PlayerIconPngSize;

} // namespace irr
