/*
 * Reads and writes the fixed-size settings block at the end of a file. Reading fetches the last
 * Size bytes and hands them to the decoder, which starts from the defaults and fills the fields
 * only when the magic number matches. Decoding and encoding share one table of byte offsets and
 * carry the reserved bytes through. A further method works out where the archive lies in front of
 * the block.
 */
#include "player/SPlayerSettings.h"

#include <cstring>

namespace irr
{
namespace
{

// The loading text runs from 36 up to the flags at 291, which leaves it 255 bytes.
enum EOffset : u32
{
    EO_MAGIC = 0,
    EO_ARCHIVE_OFFSET = 4,
    EO_ARCHIVE_SIZE = 8,
    EO_WIDTH = 12,
    EO_HEIGHT = 16,
    EO_RESERVED0 = 20,
    EO_FULL_SCREEN = 24,
    EO_DRIVER = 25,
    EO_STENCIL = 26,
    EO_VSYNC = 27,
    EO_ZBITS = 28,
    EO_COLOUR_BITS = 29,
    EO_ANTI_ALIAS = 30,
    EO_RESERVED1 = 31,
    EO_CLEAR_COLOUR = 32,
    EO_LOADING_TEXT = 36,
    EO_FLAGS = 291,
    EO_RESERVED2 = 292
};

// Puts the lowest byte first whatever the machine's own byte order: 80 02 00 00 gives 640.
u32 getU32(const u8* p)
{
    return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24;
}

void putU32(u8* p, u32 value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = u8(value >> (8 * i));
}

//! Longest prefix of at most maxBytes bytes that does not split a UTF-8 sequence.
u32 utf8PrefixLength(const core::stringc& text, u32 maxBytes)
{
    u32 length = core::min_(text.size(), maxBytes);
    if (length == text.size())
        return length;
    // text[length] is the first byte left out. While it is a continuation byte, the cut would
    // split a character, so it moves back: "aé" limited to 2 bytes is cut to 1.
    while (length > 0 && (u8(text[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

} // namespace

void SPlayerSettings::setDefaults()
{
    ArchiveOffset = 0;
    ArchiveSize = 0;
    WindowWidth = 640;
    WindowHeight = 480;
    Reserved0 = 0;
    FullScreen = false;
    DriverType = 4;
    Stencil = false;
    VSync = false;
    ZBits = 16;
    ColourBits = 16;
    AntiAlias = false;
    Reserved1 = 0xFF;
    LoadingClearColour = 0;
    LoadingText = "";
    Flags = 0;
    std::memset(Reserved2, 0, sizeof(Reserved2));
}

bool SPlayerSettings::read(io::IReadFile* file)
{
    setDefaults();
    if (!file || file->getSize() < long(Size))
        return false;
    u8 bytes[Size];
    if (!file->seek(file->getSize() - Size) || file->read(bytes, Size) != s32(Size))
        return false;
    return decode(bytes);
}

bool SPlayerSettings::decode(const u8* b)
{
    setDefaults();
    if (getU32(b + EO_MAGIC) != Magic)
        return false;
    ArchiveOffset = getU32(b + EO_ARCHIVE_OFFSET);
    ArchiveSize = getU32(b + EO_ARCHIVE_SIZE);
    WindowWidth = s32(getU32(b + EO_WIDTH));
    WindowHeight = s32(getU32(b + EO_HEIGHT));
    Reserved0 = getU32(b + EO_RESERVED0);
    FullScreen = b[EO_FULL_SCREEN] != 0;
    // Read as signed, so 0xFF gives -1.
    DriverType = s8(b[EO_DRIVER]);
    Stencil = b[EO_STENCIL] != 0;
    VSync = b[EO_VSYNC] != 0;
    ZBits = b[EO_ZBITS];
    ColourBits = b[EO_COLOUR_BITS];
    AntiAlias = b[EO_ANTI_ALIAS] != 0;
    Reserved1 = b[EO_RESERVED1];
    LoadingClearColour = getU32(b + EO_CLEAR_COLOUR);
    // A text without its zero byte is cut so that it still fits with one.
    const c8* text = reinterpret_cast<const c8*>(b + EO_LOADING_TEXT);
    LoadingText = core::stringc(text, strnlen(text, LoadingTextCapacity - 1));
    Flags = b[EO_FLAGS];
    std::memcpy(Reserved2, b + EO_RESERVED2, sizeof(Reserved2));
    return true;
}

bool SPlayerSettings::archiveArea(long fileSize, long& offset, long& size) const
{
    const long end = fileSize - long(Size);
    offset = long(ArchiveOffset);
    if (end < 0 || offset > end)
        return false;
    // A stored size that reaches into the block is cut: with 1000 bytes before the block, offset
    // 900 and size 200 give 100.
    size = core::min_(long(ArchiveSize), end - offset);
    return true;
}

void SPlayerSettings::encode(u8* b) const
{
    // Clearing first supplies the zero byte after the loading text, since the copy below writes
    // only the text's own bytes.
    std::memset(b, 0, Size);
    putU32(b + EO_MAGIC, Magic);
    putU32(b + EO_ARCHIVE_OFFSET, ArchiveOffset);
    putU32(b + EO_ARCHIVE_SIZE, ArchiveSize);
    putU32(b + EO_WIDTH, u32(WindowWidth));
    putU32(b + EO_HEIGHT, u32(WindowHeight));
    putU32(b + EO_RESERVED0, Reserved0);
    b[EO_FULL_SCREEN] = FullScreen;
    b[EO_DRIVER] = u8(DriverType);
    b[EO_STENCIL] = Stencil;
    b[EO_VSYNC] = VSync;
    b[EO_ZBITS] = ZBits;
    b[EO_COLOUR_BITS] = ColourBits;
    b[EO_ANTI_ALIAS] = AntiAlias;
    b[EO_RESERVED1] = Reserved1;
    putU32(b + EO_CLEAR_COLOUR, LoadingClearColour);
    std::memcpy(b + EO_LOADING_TEXT, LoadingText.c_str(),
                utf8PrefixLength(LoadingText, LoadingTextCapacity - 1));
    b[EO_FLAGS] = Flags;
    std::memcpy(b + EO_RESERVED2, Reserved2, sizeof(Reserved2));
}

} // namespace irr
