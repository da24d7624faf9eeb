#pragma once

#include <irrlicht.h>

#include <vector>

//! One entry of a document's embedded files table, as the writer stores it.
struct STarnoEmbeddedFile
{
    //! Kind flags of an entry.
    enum EKind : irr::s32
    {
        TEXTURE = 1,
        SOUND = 2,
        MESH = 4,
        SCRIPT = 8
    };

    irr::s32 Kind = 0;
    irr::core::stringc Name;
    std::vector<irr::u8> Data;
};
