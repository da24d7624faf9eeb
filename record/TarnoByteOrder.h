#pragma once

#include <irrlicht.h>

#include <cstring>

//! Byte order of the document format: little-endian. On a little-endian machine the stored
//! bytes are the values as they stand; elsewhere every word is reversed once it is read.
namespace TarnoByteOrder
{

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr bool HostIsLittleEndian = false;
#else
constexpr bool HostIsLittleEndian = true;
#endif

//! Reverses the bytes of count words of wordSize bytes each, in place.
inline void reverseWords(void* data, irr::u32 count, irr::u32 wordSize)
{
    irr::u8* word = static_cast<irr::u8*>(data);
    for (irr::u32 i = 0; i < count; ++i, word += wordSize)
        for (irr::u32 a = 0, b = wordSize - 1; a < b; ++a, --b)
        {
            const irr::u8 byte = word[a];
            word[a] = word[b];
            word[b] = byte;
        }
}

//! Turns byteCount stored bytes of little-endian words of wordSize bytes into host order.
inline void wordsFromLittleEndian(void* data, irr::u32 byteCount, irr::u32 wordSize)
{
    if (!HostIsLittleEndian && wordSize > 1)
        reverseWords(data, byteCount / wordSize, wordSize);
}

//! Turns byteCount bytes of words of wordSize bytes each from host order into the stored
//! little-endian order (the same reversal, where there is one).
inline void wordsToLittleEndian(void* data, irr::u32 byteCount, irr::u32 wordSize)
{
    wordsFromLittleEndian(data, byteCount, wordSize);
}

//! A value from its stored little-endian bytes.
template <typename T> T fromLittleEndian(const void* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    wordsFromLittleEndian(&value, sizeof(T), sizeof(T));
    return value;
}

} // namespace TarnoByteOrder
