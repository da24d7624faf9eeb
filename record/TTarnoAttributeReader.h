#pragma once

#include "engine/TarnoAttributeEnums.h"
#include "record/ITarnoFieldVisitor.h"

#include <irrlicht.h>

//! Takes the plain fields of a described record from named attributes; a missing
//! attribute leaves its field as it is. Fields marked with nextFieldHasOwnAttribute are
//! left to the class. TVisitor as in TTarnoAttributeWriter.
template <class TVisitor> class TTarnoAttributeReader : public TVisitor
{
public:
    explicit TTarnoAttributeReader(irr::io::IAttributes* in) : In(in) {}

    void visitReserved() override {}
    void visitReservedByte() override {}
    void visitInt32(const irr::c8* name, irr::s32& value) override
    {
        if (takes(name))
            value = In->getAttributeAsInt(name);
    }
    void visitBool8(const irr::c8* name, bool& value) override
    {
        if (takes(name))
            value = In->getAttributeAsBool(name);
    }
    void visitColor(const irr::c8* name, irr::video::SColor& value) override
    {
        if (takes(name))
            value = In->getAttributeAsColor(name);
    }
    void visitFloat32(const irr::c8* name, irr::f32& value) override
    {
        if (takes(name))
            value = In->getAttributeAsFloat(name);
    }
    void visitString(const irr::c8* name, irr::core::stringc& value) override
    {
        if (takes(name))
            value = In->getAttributeAsString(name);
    }
    void visitVector3(const irr::c8* name, irr::core::vector3df& value) override
    {
        if (takes(name))
            value = In->getAttributeAsVector3d(name);
    }
    void visitBox3(const irr::c8* name, irr::core::aabbox3df& value) override
    {
        if (takes(name))
            value = In->getAttributeAsBox3d(name);
    }
    void visitColorf(const irr::c8* name, irr::video::SColorf& value) override
    {
        if (takes(name))
            value = In->getAttributeAsColorf(name);
    }
    void visitEnum(const irr::c8* name, irr::s32& value, const irr::c8* const* literals) override
    {
        if (takes(name))
            value = irr::getAttributeEnumIndex(In, name, literals, value);
    }
    void visitNodeId(const irr::c8* name, irr::s32& id) override
    {
        if (takes(name))
            id = In->getAttributeAsInt(name);
    }
    void visitFileName(const irr::c8* name, irr::core::stringc& value) override
    {
        visitString(name, value);
    }
    void visitTexture(const irr::c8* name, irr::video::ITexture*& texture) override
    {
        if (!takes(name))
            return;
        irr::video::ITexture* read = In->getAttributeAsTexture(name);
        if (read)
            read->grab();
        if (texture)
            texture->drop();
        texture = read;
    }
    //! Each named bit from its bool, when given.
    void visitFlagBits(const irr::c8* name, irr::u8& flags, const irr::c8* const* bitNames) override
    {
        // No attribute goes by the field's own name; the bits go by theirs.
        if (!isPlain())
            return;
        for (irr::u32 bit = 0; bitNames[bit]; ++bit)
            if (In->existsAttribute(bitNames[bit]))
            {
                const irr::u8 mask = static_cast<irr::u8>(1u << bit);
                flags = In->getAttributeAsBool(bitNames[bit]) ? (flags | mask) : (flags & ~mask);
            }
    }
    void visitMatrix(const irr::c8*, irr::core::matrix4&) override { isPlain(); }
    void visitVector3List(const irr::c8*, irr::core::array<irr::core::vector3df>&) override
    {
        isPlain();
    }
    //! A chunk's fields are taken only while its presence flag is set.
    void visitChunks(const std::vector<STarnoRecordChunk>& chunks) override
    {
        for (const STarnoRecordChunk& chunk : chunks)
        {
            if (chunk.Present && In->existsAttribute(chunk.Name))
                *chunk.Present = In->getAttributeAsBool(chunk.Name);
            if (chunk.isThere())
                chunk.Fields();
        }
    }
    void visitArray(const irr::c8* name, ITarnoFieldArray& array) override { isPlain(); }
    void nextFieldHasOwnAttribute() override { SkipNext = true; }

protected:
    //! False (once) for a field the class reads itself.
    bool isPlain()
    {
        const bool plain = !SkipNext;
        SkipNext = false;
        return plain;
    }

    //! True when the attribute is there and the field is not one the class reads itself.
    bool takes(const irr::c8* name) { return isPlain() && In->existsAttribute(name); }

    irr::io::IAttributes* In;

private:
    bool SkipNext = false;
};

//! Takes records described with the plain field kinds only.
using CTarnoAttributeReader = TTarnoAttributeReader<ITarnoFieldVisitor>;
