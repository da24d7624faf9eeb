#pragma once

#include "tools/qsdoc/ERecordNoteKind.h"

#include <irrlicht.h>

#include <string>

namespace qsdoc
{

//! One thing a record field refers to or holds that a check must look at.
struct SRecordNote
{
    ERecordNoteKind Kind;
    std::string Field;
    std::string Name;
    irr::s32 Number = -1;
};

} // namespace qsdoc
