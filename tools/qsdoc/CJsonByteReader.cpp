/*
 * Reads primitive values, strings and nested chunks from a window of a shared byte vector. The
 * read methods check the remaining length through need before they touch the data, then advance
 * Position. For a nested chunk, readChunkHeader gives the tag and the end of the body, and body
 * must be called next, while Position still stands at the body's start. The vector is held by
 * reference and must outlive the readers made from it.
 */
#include "tools/qsdoc/CJsonByteReader.h"

#include "record/CTarnoDeserializer.h"
#include "tools/qsdoc/CQsdocError.h"

#include <cstring>

using namespace irr;

CJsonByteReader::CJsonByteReader(const std::vector<u8>& data, size_t begin, size_t end)
    : Data(data), Position(begin), End(end)
{
}

void CJsonByteReader::need(size_t count, const char* what) const
{
    // Compares with what is left instead of adding count to Position, which could wrap around for
    // a huge count.
    if (count > remaining())
        fail(std::string(what) + " needs " + std::to_string(count) + " bytes, " +
             std::to_string(remaining()) + " remain in the enclosing chunk");
}

void CJsonByteReader::fail(const std::string& message) const
{
    throw CQsdocError::atOffset(static_cast<long>(Position), message);
}

s32 CJsonByteReader::readInt32()
{
    need(4, "int32");
    s32 value;
    // Copied with memcpy because values in the file need not be aligned for their type.
    std::memcpy(&value, &Data[Position], 4);
    Position += 4;
    return value;
}

u16 CJsonByteReader::readUInt16()
{
    need(2, "uint16");
    u16 value;
    std::memcpy(&value, &Data[Position], 2);
    Position += 2;
    return value;
}

u8 CJsonByteReader::readUInt8()
{
    need(1, "uint8");
    return Data[Position++];
}

f32 CJsonByteReader::readFloat32()
{
    need(4, "float32");
    f32 value;
    std::memcpy(&value, &Data[Position], 4);
    Position += 4;
    return value;
}

std::string CJsonByteReader::readString()
{
    const size_t at = Position;
    const u32 count = readUInt32();
    if (count > CTarnoDeserializer::MaxStringLength)
    {
        // Steps back over the count, so that the error names the offset where the string starts.
        Position = at;
        fail("string count " + std::to_string(count) + " exceeds limit");
    }
    need(count, "string");
    std::string value(reinterpret_cast<const char*>(Data.data() + Position), count);
    Position += count;
    return value;
}

std::vector<u8> CJsonByteReader::readBytes(size_t count)
{
    need(count, "data");
    std::vector<u8> value(Data.begin() + Position, Data.begin() + Position + count);
    Position += count;
    return value;
}

std::vector<u8> CJsonByteReader::readRest()
{
    return readBytes(remaining());
}

u16 CJsonByteReader::readChunkHeader(size_t& bodyEnd)
{
    const size_t at = Position;
    need(6, "chunk header");
    const u16 tag = readUInt16();
    const s32 length = readInt32();
    // The sign is tested first, since a negative length cast to size_t would become huge. With 10
    // bytes left after the header, a length of 10 fits and 11 fails.
    if (length < 0 || static_cast<size_t>(length) > remaining())
    {
        Position = at;
        fail("chunk " + std::to_string(tag) + " claims " + std::to_string(length) +
             " bytes, beyond its enclosing chunk or the file");
    }
    bodyEnd = Position + static_cast<size_t>(length);
    return tag;
}

CJsonByteReader CJsonByteReader::body(size_t bodyEnd)
{
    CJsonByteReader inner(Data, Position, bodyEnd);
    // The outer reader moves on at once, so it continues at the next chunk even if the inner one
    // is not read to its end.
    Position = bodyEnd;
    return inner;
}
