#pragma once

#include <irrlicht.h>

namespace irr
{
namespace platform
{

//! Path of the running executable; empty when the system cannot tell.
core::stringc getExecutablePath();

} // namespace platform
} // namespace irr
