#pragma once

#include <irrlicht.h>

#include <cstring>

namespace irr
{

//! The index of an enumeration attribute's text among the null-terminated literals; the
//! value of fallback when the attribute is missing or its text is not one of them. Reads
//! the text, so string and enumeration attributes both work.
inline s32 getAttributeEnumIndex(io::IAttributes* in, const c8* name, const c8* const* literals,
                                 s32 fallback)
{
    if (!in->existsAttribute(name))
        return fallback;
    const core::stringc text = in->getAttributeAsString(name);
    for (s32 i = 0; literals[i]; ++i)
        if (std::strcmp(literals[i], text.c_str()) == 0)
            return i;
    return fallback;
}

} // namespace irr
