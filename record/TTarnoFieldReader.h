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
    void visitEnum8(const irr::c8* name, irr::s32& value, const irr::c8* const* literals) override
    {
        value = Reader.readUInt8();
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
    void visitFlagBits(const irr::c8* name, irr::u8& flags, const irr::c8* const*) override
    {
        flags = Reader.readUInt8();
    }
    void visitMatrix(const irr::c8* name, irr::core::matrix4& value) override
    {
        for (irr::u32 i = 0; i < 16; ++i)
            value[i] = Reader.readFloat32();
        // Elements set one by one leave the matrix's identity flag as it was.
        value.setDefinitelyIdentityMatrix(false);
    }
    //! Stops at the end of the enclosing chunk, however large the stored count.
    void visitVector3List(const irr::c8* name,
                          irr::core::array<irr::core::vector3df>& values) override
    {
        const irr::s32 count = Reader.readInt32();
        const long end = Reader.getChunkEnd();
        const long vectorSize = 12;
        values.clear();
        for (irr::s32 i = 0; i < count && Reader.getPosition() + vectorSize <= end; ++i)
            values.push_back(Reader.readVector3());
    }
    //! Leaves the reader at the end of the enclosing chunk.
    void visitChunks(const std::vector<STarnoRecordChunk>& chunks) override
    {
        const long end = Reader.getChunkEnd();
        for (const STarnoRecordChunk& chunk : chunks)
            if (chunk.Present)
                *chunk.Present = false;
        Reader.readNestedChunks(end,
                                [&](irr::u16 tag)
                                {
                                    for (const STarnoRecordChunk& chunk : chunks)
                                        if (chunk.Tag == tag)
                                        {
                                            if (chunk.Present)
                                                *chunk.Present = true;
                                            chunk.Fields();
                                            break;
                                        }
                                });
        // A chunk that does not fit ends the loop early; the enclosing chunk still ends here.
        Reader.seek(end);
    }

    //! A count larger than the body holds reads only the elements that are there.
    void visitArray(const irr::c8* name, ITarnoFieldArray& array) override
    {
        const irr::s32 count = Reader.readInt32();
        array.clear();
        for (irr::s32 i = 0;
             i < count && Reader.getPosition() + array.getElementSize() <= Reader.getChunkEnd();
             ++i)
        {
            array.add();
            array.visitElement(i, *this);
        }
    }

protected:
    CTarnoDeserializer& Reader;
};

//! Reads records described with the plain field kinds only.
using CTarnoFieldReader = TTarnoFieldReader<ITarnoFieldVisitor>;
