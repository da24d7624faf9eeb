#pragma once

#include <irrlicht.h>

class ITarnoFieldVisitor;

//! A counted list of equal records inside a described record (stored as an int32 count,
//! then the elements); the owner says how to make, count and describe its elements.
class ITarnoFieldArray
{
public:
    virtual ~ITarnoFieldArray() = default;

    virtual irr::s32 getCount() const = 0;
    //! Empties the list.
    virtual void clear() = 0;
    //! Appends an element with its defaults.
    virtual void add() = 0;
    //! Visits the fields of one element in file order.
    virtual void visitElement(irr::s32 index, ITarnoFieldVisitor& visitor) = 0;
    //! The bytes one element takes, so that a stored count is never trusted beyond the
    //! bytes the record holds.
    virtual irr::s32 getElementSize() const = 0;
};
