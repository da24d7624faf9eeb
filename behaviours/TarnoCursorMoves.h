#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! True when a button released at to after being pressed at from (relative positions)
//! ended a drag: more than two pixels of a 600-pixel window on both axes.
bool isCursorDrag(const core::position2df& from, const core::position2df& to);

//! Puts the cursor at the window centre and returns where the cursor control then says it is.
core::position2df centreCursor(gui::ICursorControl* cursorControl);

} // namespace scene
} // namespace irr
