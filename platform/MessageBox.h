#pragma once

#include <irrlicht.h>

namespace irr
{
namespace platform
{

//! Tells the user something that needs attention at start-up. Never blocks: the text
//! goes to standard error (after the caption, when there is one).
void showMessageBox(const c8* text, const c8* caption);

} // namespace platform
} // namespace irr
