#pragma once

#include <irrlicht.h>

namespace qsdoc
{

//! What loading one model may take; beyond it the import gives up.
struct SImportLimits
{
    irr::u32 Seconds = 60;
    irr::u32 Megabytes = 2048;
};

} // namespace qsdoc
