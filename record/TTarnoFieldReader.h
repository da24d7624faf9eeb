#pragma once

#include "record/CTarnoDeserializer.h"
#include "record/ITarnoFieldVisitor.h"

//! Reads the plain fields of a described record from a document. TVisitor is
//! ITarnoFieldVisitor or an interface derived from it whose extra kinds the deriving
//! reader implements.
template <class TVisitor> class TTarnoFieldReader : public TVisitor
{
public:
    explicit TTarnoFieldReader(CTarnoDeserializer& reader) : Reader(reader) {}

    void visitReserved() override { Reader.readInt32(); }
    void visitReservedByte() override { Reader.readUInt8(); }
    void visitInt32(const irr::c8* name, irr::s32& value) override { value = Reader.readInt32(); }
    void visitBool8(const irr::c8* name, bool& value) override { value = Reader.readBool8(); }
    void visitUInt8(const irr::c8* name, irr::u8& value) override { value = Reader.readUInt8(); }
    void visitFloat32(const irr::c8* name, irr::f32& value) override
    {
        value = Reader.readFloat32();
    }
    void visitString(const irr::c8* name, irr::core::stringc& value) override
    {
        Reader.readString(value);
    }
    void visitVector3(const irr::c8* name, irr::core::vector3df& value) override
    {
        value = Reader.readVector3();
    }
    void visitBox3(const irr::c8* name, irr::core::aabbox3df& value) override
    {
        value = Reader.readBox3();
    }
    void visitColorf(const irr::c8* name, irr::video::SColorf& value) override
    {
        value = Reader.readColorf();
    }
    void visitEnum(const irr::c8* name, irr::s32& value, const irr::c8* const* literals) override
    {
        value = Reader.readInt32();
    }
    void visitNodeId(const irr::c8* name, irr::s32& id) override { id = Reader.readInt32(); }
    void visitFileName(const irr::c8* name, irr::core::stringc& value) override
    {
        value = Reader.readFileName();
    }
    void visitTexture(const irr::c8* name, irr::video::ITexture*& texture) override
    {
        irr::video::ITexture* read = Reader.readTextureReference();
        if (read)
            read->grab();
        if (texture)
            texture->drop();
        texture = read;
    }

protected:
    CTarnoDeserializer& Reader;
};

//! Reads records described with the plain field kinds only.
using CTarnoFieldReader = TTarnoFieldReader<ITarnoFieldVisitor>;
