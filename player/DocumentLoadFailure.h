#pragma once

#include <irrlicht.h>

namespace irr
{

//! Why a document could not be read, from its load result (not success) and its file:
//! newer format version, not a document at all, or malformed.
core::stringc describeLoadFailure(s32 result, io::IReadFile* file);

} // namespace irr
