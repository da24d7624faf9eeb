#pragma once

#include "record/STarnoRecordChunk.h"
#include "record/ITarnoFieldArray.h"

#include <irrlicht.h>

#include <vector>

//! Goes over the plain fields of a record in file order. A record described once this way
//! is read, written, exchanged as attributes and shown by the document tool from that one
//! description. Names are the fields' attribute names where they have one. Layers above
//! add the field kinds of their own (IQSRecordVisitor adds action targets and action
//! lists).
//!
//! A description visits conditional fields after the fields that decide them, inside an
//! if on those fields, so every visitor sees the same fields for the same values.
class ITarnoFieldVisitor
{
public:
    virtual ~ITarnoFieldVisitor() = default;

    //! An int32 written as 0 and ignored on reading.
    virtual void visitReserved() = 0;
    //! A byte written as 0 and ignored on reading.
    virtual void visitReservedByte() = 0;
    virtual void visitInt32(const irr::c8* name, irr::s32& value) = 0;
    virtual void visitBool8(const irr::c8* name, bool& value) = 0;
    virtual void visitFloat32(const irr::c8* name, irr::f32& value) = 0;
    virtual void visitString(const irr::c8* name, irr::core::stringc& value) = 0;
    virtual void visitVector3(const irr::c8* name, irr::core::vector3df& value) = 0;
    //! Six float32: the minimum corner, then the maximum corner.
    virtual void visitBox3(const irr::c8* name, irr::core::aabbox3df& value) = 0;
    //! Four float32: red, green, blue, alpha.
    virtual void visitColorf(const irr::c8* name, irr::video::SColorf& value) = 0;
    //! An ARGB colour stored as an int32. Visitors without a form of their own see the int32.
    virtual void visitColor(const irr::c8* name, irr::video::SColor& value)
    {
        irr::s32 stored = irr::s32(value.color);
        visitInt32(name, stored);
        value.color = irr::u32(stored);
    }
    //! A uint8. Visitors that do not store bytes see it as an int32 value.
    virtual void visitUInt8(const irr::c8* name, irr::u8& value)
    {
        irr::s32 wide = value;
        visitInt32(name, wide);
        value = irr::u8(wide);
    }
    //! An int32 shown as one of the null-terminated literals; a value outside them shows
    //! as the first literal in attributes and as its number in the document tool, and is
    //! kept until an edit sets one.
    virtual void visitEnum(const irr::c8* name, irr::s32& value,
                           const irr::c8* const* literals) = 0;
    //! As visitEnum, stored as one byte. Only visitors of the stored bytes tell the two
    //! apart.
    virtual void visitEnum8(const irr::c8* name, irr::s32& value, const irr::c8* const* literals)
    {
        visitEnum(name, value, literals);
    }
    //! An int32 naming a node by its id (-1 = none); node id replacements change it.
    virtual void visitNodeId(const irr::c8* name, irr::s32& id) = 0;
    //! A string naming a scene of the document (empty: the current scene). Visitors
    //! without a form of their own see the string.
    virtual void visitSceneName(const irr::c8* name, irr::core::stringc& value)
    {
        visitString(name, value);
    }
    //! A string naming a mesh of the engine's mesh cache: an embedded mesh or a model file.
    //! Visitors without a form of their own see the string.
    virtual void visitMeshName(const irr::c8* name, irr::core::stringc& value)
    {
        visitString(name, value);
    }
    //! A file name, stored relative to the document.
    virtual void visitFileName(const irr::c8* name, irr::core::stringc& value) = 0;
    //! A held texture reference (null = none): replacing it drops the old texture and
    //! grabs the new one.
    virtual void visitTexture(const irr::c8* name, irr::video::ITexture*& texture) = 0;
    //! An int32 count, then that many elements described by the array. Arrays have no
    //! plain attribute form.
    virtual void visitArray(const irr::c8* name, ITarnoFieldArray& array) = 0;

    //! A uint8 of flag bits: bit value 1 << i is named bitNames[i] (null-terminated), and
    //! is shown as a bool of that name.
    virtual void visitFlagBits(const irr::c8* name, irr::u8& flags,
                               const irr::c8* const* bitNames) = 0;
    //! Sixteen float32 in the engine's matrix element order (translation in 12 to 14).
    //! No attribute form.
    virtual void visitMatrix(const irr::c8* name, irr::core::matrix4& value) = 0;
    //! An int32 count, then that many vectors. No attribute form.
    virtual void visitVector3List(const irr::c8* name,
                                  irr::core::array<irr::core::vector3df>& values) = 0;
    //! The nested chunks that end a record (or a chunk): written in the given order, each
    //! optional one only while present; read in any order until the end of the enclosing
    //! chunk, with unknown tags skipped and absent optional chunks marked absent. As
    //! attributes, an optional chunk is its presence flag under its name, followed by its
    //! fields while present.
    virtual void visitChunks(const std::vector<STarnoRecordChunk>& chunks) = 0;

    //! Says that the next field's attribute form is not plain: attribute visitors skip it,
    //! and the class exchanges that attribute in its own serializeAttributes and
    //! deserializeAttributes. Every other visitor ignores the call.
    virtual void nextFieldHasOwnAttribute() {}
};
