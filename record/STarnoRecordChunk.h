#pragma once

#include <irrlicht.h>

#include <functional>

//! A nested chunk of a record, described by the fields it holds.
struct STarnoRecordChunk
{
    irr::u16 Tag;
    //! The chunk's name; for an optional chunk also the name of its presence flag.
    const irr::c8* Name;
    //! Whether an optional chunk is there; null for a chunk that is always written.
    bool* Present;
    //! Visits the chunk's fields on the visitor the chunk list is visited with.
    std::function<void()> Fields;

    //! Whether the chunk's fields are there.
    bool isThere() const { return !Present || *Present; }
};
