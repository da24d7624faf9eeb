#pragma once

#include <irrlicht.h>

//! One entry collected by the warning receiver during loading.
struct CTarnoWarningData
{
    //! Always 0 in the entries loading produces.
    irr::s32 Value = 0;
    //! 2 = an embedded script file.
    irr::s32 Kind = 0;
    irr::core::stringc Name;
    irr::core::stringc Text;
};
