/*
 * Turns a record's field description into attributes: the record calls a visit method per field,
 * and the method adds the value to Out unless the field is marked. The mark is SkipNext, set by
 * nextFieldHasOwnAttribute and used up by the next isPlain call. A method for a field that can be
 * marked must therefore reach isPlain exactly once, even if it adds nothing, or the mark hits the
 * wrong field.
 */
#pragma once

#include "record/ITarnoFieldVisitor.h"

#include <irrlicht.h>

//! Adds the plain fields of a described record as named attributes, for editors and
//! property round trips. Fields marked with nextFieldHasOwnAttribute are left to the
//! class. TVisitor is ITarnoFieldVisitor or an interface derived from it whose extra kinds
//! the deriving writer implements.
template <class TVisitor> class TTarnoAttributeWriter : public TVisitor
{
public:
    // The pointer is stored without a grab, so the attributes object must outlive the writer.
    explicit TTarnoAttributeWriter(irr::io::IAttributes* out) : Out(out) {}

    void visitReserved() override {}
    void visitReservedByte() override {}
    void visitInt32(const irr::c8* name, irr::s32& value) override
    {
        if (isPlain())
            Out->addInt(name, value);
    }
    void visitBool8(const irr::c8* name, bool& value) override
    {
        if (isPlain())
            Out->addBool(name, value);
    }
    void visitColor(const irr::c8* name, irr::video::SColor& value) override
    {
        if (isPlain())
            Out->addColor(name, value);
    }
    void visitFloat32(const irr::c8* name, irr::f32& value) override
    {
        if (isPlain())
            Out->addFloat(name, value);
    }
    void visitString(const irr::c8* name, irr::core::stringc& value) override
    {
        if (isPlain())
            Out->addString(name, value.c_str());
    }
    void visitVector3(const irr::c8* name, irr::core::vector3df& value) override
    {
        if (isPlain())
            Out->addVector3d(name, value);
    }
    void visitBox3(const irr::c8* name, irr::core::aabbox3df& value) override
    {
        if (isPlain())
            Out->addBox3d(name, value);
    }
    void visitColorf(const irr::c8* name, irr::video::SColorf& value) override
    {
        if (isPlain())
            Out->addColorf(name, value);
    }
    void visitEnum(const irr::c8* name, irr::s32& value, const irr::c8* const* literals) override
    {
        if (!isPlain())
            return;
        // The literals end with a null, which gives the valid range. With three literals, 2 is
        // written as it is, while 3 or -1 is written as index 0; the field itself keeps its value.
        irr::s32 count = 0;
        while (literals[count])
            ++count;
        Out->addEnum(name, value >= 0 && value < count ? value : 0, literals);
    }
    void visitNodeId(const irr::c8* name, irr::s32& id) override
    {
        if (isPlain())
            Out->addInt(name, id);
    }
    void visitFileName(const irr::c8* name, irr::core::stringc& value) override
    {
        // visitString uses up the mark. Another isPlain call here would clear it first and let a
        // marked field through.
        visitString(name, value);
    }
    void visitTexture(const irr::c8* name, irr::video::ITexture*& texture) override
    {
        if (isPlain())
            Out->addTexture(name, texture);
    }
    //! One bool per named bit.
    void visitFlagBits(const irr::c8* name, irr::u8& flags, const irr::c8* const* bitNames) override
    {
        if (!isPlain())
            return;
        // Bit 0 belongs to the first name: flags 5 with three names gives true, false, true. The
        // field's own name isn't used.
        for (irr::u32 bit = 0; bitNames[bit]; ++bit)
            Out->addBool(bitNames[bit], flags & (1u << bit));
    }
    // Adds nothing, but a mark set for this field must still be used up, or the next plain field
    // would be left out.
    void visitMatrix(const irr::c8*, irr::core::matrix4&) override { isPlain(); }
    void visitVector3List(const irr::c8*, irr::core::array<irr::core::vector3df>&) override
    {
        isPlain();
    }
    void visitChunks(const std::vector<STarnoRecordChunk>& chunks) override
    {
        for (const STarnoRecordChunk& chunk : chunks)
        {
            // Written even when false, so that reading the attributes back can turn the chunk off.
            // A chunk without a flag counts as present.
            if (chunk.Present)
                Out->addBool(chunk.Name, *chunk.Present);
            if (chunk.isThere())
                chunk.Fields();
        }
    }
    void visitArray(const irr::c8* name, ITarnoFieldArray& array) override { isPlain(); }
    void nextFieldHasOwnAttribute() override { SkipNext = true; }

protected:
    //! False (once) for a field the class exchanges itself.
    bool isPlain()
    {
        // Saved before the reset, so a mark covers one field: the first call after it returns
        // false, the next one true.
        const bool plain = !SkipNext;
        SkipNext = false;
        return plain;
    }

    irr::io::IAttributes* Out;

private:
    bool SkipNext = false;
};

//! Adds records described with the plain field kinds only.
using CTarnoAttributeWriter = TTarnoAttributeWriter<ITarnoFieldVisitor>;
