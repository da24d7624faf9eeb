/*
 * Visit calls append the fields in the byte form the reader consumes. Plain fields carry no name
 * or tag in the output, so a description has to visit its fields in the same order for writing and
 * for reading. Values arrive by reference because reading uses the same interface; here they are
 * left unchanged. Lists and arrays put their count first, chunks are framed by a tag, and the
 * contents of both elements and chunks come back through this same object.
 */
#pragma once

#include "record/CTarnoSerializer.h"
#include "record/ITarnoFieldVisitor.h"

//! Writes the plain fields of a described record into a document; the mirror of
//! TTarnoFieldReader.
template <class TVisitor> class TTarnoFieldWriter : public TVisitor
{
public:
    explicit TTarnoFieldWriter(CTarnoSerializer& writer) : Writer(writer) {}

    // Keeps the place of the integer the reader skips; without it every later field would be read
    // from the wrong position.
    void visitReserved() override { Writer.writeInt32(0); }
    void visitReservedByte() override { Writer.writeUInt8(0); }
    void visitInt32(const irr::c8* name, irr::s32& value) override { Writer.writeInt32(value); }
    void visitBool8(const irr::c8* name, bool& value) override { Writer.writeBool8(value); }
    void visitUInt8(const irr::c8* name, irr::u8& value) override { Writer.writeUInt8(value); }
    void visitFloat32(const irr::c8* name, irr::f32& value) override { Writer.writeFloat32(value); }
    void visitString(const irr::c8* name, irr::core::stringc& value) override
    {
        Writer.writeString(value);
    }
    void visitVector3(const irr::c8* name, irr::core::vector3df& value) override
    {
        Writer.writeVector3(value);
    }
    void visitBox3(const irr::c8* name, irr::core::aabbox3df& value) override
    {
        Writer.writeBox3(value);
    }
    void visitColorf(const irr::c8* name, irr::video::SColorf& value) override
    {
        Writer.writeColorf(value);
    }
    void visitEnum(const irr::c8* name, irr::s32& value, const irr::c8* const* literals) override
    {
        Writer.writeInt32(value);
    }
    void visitEnum8(const irr::c8* name, irr::s32& value, const irr::c8* const* literals) override
    {
        // Only the low byte is stored: 3 comes back as 3, but -1 is written as 255 and read as
        // 255. A value survives the round trip only from 0 to 255.
        Writer.writeUInt8(static_cast<irr::u8>(value));
    }
    void visitNodeId(const irr::c8* name, irr::s32& id) override { Writer.writeInt32(id); }
    void visitFileName(const irr::c8* name, irr::core::stringc& value) override
    {
        Writer.writeFileName(value);
    }
    void visitTexture(const irr::c8* name, irr::video::ITexture*& texture) override
    {
        Writer.writeTextureReference(texture);
    }
    void visitFlagBits(const irr::c8* name, irr::u8& flags, const irr::c8* const*) override
    {
        Writer.writeUInt8(flags);
    }
    void visitMatrix(const irr::c8* name, irr::core::matrix4& value) override
    {
        for (irr::u32 i = 0; i < 16; ++i)
            Writer.writeFloat32(value[i]);
    }
    void visitVector3List(const irr::c8* name,
                          irr::core::array<irr::core::vector3df>& values) override
    {
        Writer.writeInt32(static_cast<irr::s32>(values.size()));
        for (irr::u32 i = 0; i < values.size(); ++i)
            Writer.writeVector3(values[i]);
    }
    void visitChunks(const std::vector<STarnoRecordChunk>& chunks) override
    {
        for (const STarnoRecordChunk& chunk : chunks)
            if (chunk.isThere())
            {
                // An absent chunk leaves no bytes at all, which is how the reader knows to leave
                // its Present flag false. Fields has to run between beginChunk and endChunk so
                // that its output lies inside the chunk.
                Writer.beginChunk(chunk.Tag);
                chunk.Fields();
                Writer.endChunk();
            }
    }

    void visitArray(const irr::c8* name, ITarnoFieldArray& array) override
    {
        Writer.writeInt32(array.getCount());
        // Passing *this rather than a plain writer lets elements use the extra field kinds of a
        // deriving class.
        for (irr::s32 i = 0; i < array.getCount(); ++i)
            array.visitElement(i, *this);
    }

protected:
    CTarnoSerializer& Writer;
};

//! Writes records described with the plain field kinds only.
using CTarnoFieldWriter = TTarnoFieldWriter<ITarnoFieldVisitor>;
