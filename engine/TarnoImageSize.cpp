/*
 * Works out an image's width and height from its header, without decoding pixels. The first 64
 * bytes are matched against known signatures in turn, and the matching branch picks the size from
 * fixed offsets. JPEG goes back to the file to walk its segments, and PPM-style headers are parsed
 * as text. The size is written only on success, and the file is rewound at the end either way.
 */
#include "engine/TarnoImageSize.h"

#include <cctype>
#include <cstring>
#include <vector>

using namespace irr;

namespace
{

//! Headers this long hold the size of every format read here (JPEG: see jpegSize).
const u32 HeaderBytes = 64;
//! JPEG segments before the frame header are scanned this far into the file.
const long JpegScanBytes = 1 << 20;

u32 be16(const u8* p)
{
    return (u32(p[0]) << 8) | p[1];
}
u32 be32(const u8* p)
{
    return (be16(p) << 16) | be16(p + 2);
}
u32 le16(const u8* p)
{
    return p[0] | (u32(p[1]) << 8);
}
u32 le32(const u8* p)
{
    return le16(p) | (le16(p + 2) << 16);
}

bool jpegSize(io::IReadFile* file, core::dimension2du& size)
{
    // Starts behind the two-byte start marker; each pass reads one segment's marker and length.
    long at = 2;
    u8 segment[9];
    while (at < JpegScanBytes && file->seek(at) && file->read(segment, 4) == 4)
    {
        if (segment[0] != 0xFF)
            return false;
        const u8 marker = segment[1];
        const u32 length = be16(segment + 2);
        // Start-of-frame markers, without the ones of other meanings in their range.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
        {
            // These five bytes follow directly in the file: sample precision, then height, then
            // width.
            if (file->read(segment + 4, 5) != 5)
                return false;
            size = core::dimension2du(be16(segment + 7), be16(segment + 5));
            return true;
        }
        if (length < 2)
            return false;
        // The length counts its own two bytes but not the marker's, so a segment at 2 with length
        // 16 leads to 20.
        at += 2 + static_cast<long>(length);
    }
    return false;
}

//! The numbers of a PPM/PGM/PBM header after its two-byte tag.
bool ppmSize(const u8* head, u32 count, core::dimension2du& size)
{
    u32 values[2] = {0, 0};
    u32 at = 2;
    for (u32& value : values)
    {
        // A comment is skipped up to its newline, which the next pass takes as a blank.
        while (at < count && (std::isspace(head[at]) || head[at] == '#'))
        {
            if (head[at] == '#')
                while (at < count && head[at] != '\n')
                    ++at;
            else
                ++at;
        }
        if (at >= count || !std::isdigit(head[at]))
            return false;
        // The limit stops the value from overflowing: it can reach 9999999 at most.
        while (at < count && std::isdigit(head[at]) && value < 1000000)
            value = value * 10 + (head[at++] - '0');
    }
    size = core::dimension2du(values[0], values[1]);
    return true;
}

bool hasExtension(const io::path& name, const c8* extension)
{
    const s32 dot = name.findLast('.');
    if (dot < 0)
        return false;
    // "photo.TGA" gives "tga", so the extension passed in must be lower case without a dot.
    io::path own = name.subString(dot + 1, name.size() - dot - 1);
    own.make_lower();
    return own == extension;
}

} // namespace

bool readImageSize(io::IReadFile* file, core::dimension2du& size)
{
    if (!file)
        return false;
    u8 head[HeaderBytes] = {};
    file->seek(0);
    // Every branch below checks this count before using header bytes, so a short or failed read
    // matches nothing.
    const s32 count = file->read(head, HeaderBytes);
    bool known = false;
    if (count >= 24 && std::memcmp(head, "\x89PNG", 4) == 0)
    {
        size = core::dimension2du(be32(head + 16), be32(head + 20));
        known = true;
    }
    else if (count >= 4 && head[0] == 0xFF && head[1] == 0xD8)
        known = jpegSize(file, size);
    else if (count >= 26 && head[0] == 'B' && head[1] == 'M')
    {
        // The old OS/2 header stores 16-bit sizes; heights may be negative (top down).
        const bool old = le32(head + 14) == 12;
        const s32 height = old ? s16(le16(head + 20)) : s32(le32(head + 22));
        // Widened to 64 bits before negating, as the lowest 32-bit value has no positive
        // counterpart; -480 gives 480.
        size = core::dimension2du(old ? le16(head + 18) : le32(head + 18),
                                  u32(height < 0 ? -s64(height) : height));
        known = true;
    }
    else if (count >= 12 && head[0] == 0x0A && head[2] == 1)
    {
        // The header stores inclusive corners, so 0 to 639 is 640 pixels wide.
        size = core::dimension2du(le16(head + 8) - le16(head + 4) + 1,
                                  le16(head + 10) - le16(head + 6) + 1);
        known = true;
    }
    else if (count >= 3 && head[0] == 'P' && head[1] >= '1' && head[1] <= '6')
        known = ppmSize(head, static_cast<u32>(count), size);
    else if (count >= 22 && std::memcmp(head, "8BPS", 4) == 0)
    {
        // Height is stored before width here.
        size = core::dimension2du(be32(head + 18), be32(head + 14));
        known = true;
    }
    else if (count >= 10 && be16(head) == 474)
    {
        size = core::dimension2du(be16(head + 6), be16(head + 8));
        known = true;
    }
    else if (count >= 18 && hasExtension(file->getFileName(), "tga"))
    {
        // Tried last and by file name, because TGA has no signature at its start.
        size = core::dimension2du(le16(head + 12), le16(head + 14));
        known = true;
    }
    file->seek(0);
    return known;
}
