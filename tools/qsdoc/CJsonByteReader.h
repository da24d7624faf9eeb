#pragma once

#include <irrlicht.h>

#include <string>
#include <vector>

//! Strict little-endian reading of a byte range for qsdoc dump: every read past the end
//! of the range throws CQsdocError naming the byte offset in the file.
class CJsonByteReader
{
public:
    //! Reads bytes [begin, end) of data; offsets are positions in data.
    CJsonByteReader(const std::vector<irr::u8>& data, size_t begin, size_t end);

    irr::s32 readInt32();
    irr::u32 readUInt32() { return static_cast<irr::u32>(readInt32()); }
    irr::u16 readUInt16();
    irr::u8 readUInt8();
    irr::f32 readFloat32();
    //! A string: count, then that many bytes; counts over the reader's limit are rejected.
    std::string readString();
    //! count raw bytes.
    std::vector<irr::u8> readBytes(size_t count);
    //! Everything up to the end of the range.
    std::vector<irr::u8> readRest();

    //! Reads a nested chunk header; the chunk must fit into the range.
    irr::u16 readChunkHeader(size_t& bodyEnd);
    //! A reader over the body of a chunk whose header was just read; skips past it here.
    CJsonByteReader body(size_t bodyEnd);

    size_t position() const { return Position; }
    size_t end() const { return End; }
    size_t remaining() const { return End - Position; }
    bool atEnd() const { return Position >= End; }

    //! Throws a CQsdocError at the current position.
    [[noreturn]] void fail(const std::string& message) const;

private:
    void need(size_t count, const char* what) const;

    const std::vector<irr::u8>& Data;
    size_t Position;
    size_t End;
};
