#pragma once

#include <irrlicht.h>

namespace irr
{
namespace platform
{

//! Loads a shared library for good (its functions are used until the process ends); null
//! when it cannot, and failure, if still empty, says why.
void* openSharedLibrary(const c8* name, core::stringc& failure);

//! The symbol's address in library, or null when library is null or lacks it; failure, if
//! still empty, then names the missing symbol.
void* findSharedLibrarySymbol(void* library, const c8* name, core::stringc& failure);

} // namespace platform
} // namespace irr
