#pragma once

#include <irrlicht.h>

namespace irr
{
namespace platform
{

//! Decodes UTF-8 into a wide string; malformed bytes become U+FFFD.
core::stringw decodeUtf8(const c8* text);

//! Encodes a wide string as UTF-8.
core::stringc encodeUtf8(const wchar_t* text);

} // namespace platform
} // namespace irr
