/*
 * Decodes JPEG, BMP, TGA and PCX files into A8R8G8B8 images for the video driver. registerWith()
 * installs one loader per driver; loadImage() then picks a format, from the bytes where they
 * identify it and otherwise from the name, reads the whole file into memory and passes it to that
 * format's decoder. The decoders share SPixels, whose allocate() must succeed before set() is
 * called. The BMP, TGA and PCX decoders test byte ranges with SBytes::has() before they read. A
 * decoder that returns false makes loadImage() return null.
 */
#include "engine/CTarnoImageLoader.h"

#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

using namespace irr;

namespace
{

enum EFormat
{
    // Not recognised by name or content; claims() answers false when both tests end here.
    FORMAT_NONE,
    FORMAT_JPEG,
    FORMAT_BMP,
    FORMAT_TGA,
    FORMAT_PCX,
    //! Formats of the engine's loaders that trust malformed data and that documents have
    //! no use for (Quake textures): claimed, so that they are never decoded.
    FORMAT_REFUSED
};

// The decoders' common output: one 0xAARRGGBB value per pixel, top row first, with no padding
// between rows.
struct SPixels
{
    u32 Width = 0;
    u32 Height = 0;
    std::vector<u32> Argb;

    // Fails on an empty or too large image before any memory is taken. The product is formed in 64
    // bits because 65536 x 65536 would wrap to 0 in 32. The opaque black fill is what remains
    // wherever a decoder writes no pixel.
    bool allocate(u32 width, u32 height)
    {
        if (width == 0 || height == 0 ||
            static_cast<u64>(width) * height > CTarnoImageLoader::MaxPixels)
            return false;
        Width = width;
        Height = height;
        Argb.assign(static_cast<size_t>(width) * height, 0xFF000000);
        return true;
    }
    // Does no range check, so callers must keep x below Width and y below Height.
    void set(u32 x, u32 y, u32 argb) { Argb[static_cast<size_t>(y) * Width + x] = argb; }
};

//! Bounds-checked little-endian access to the file's bytes.
struct SBytes
{
    // A reference, so the file's bytes must outlive this object.
    const std::vector<u8>& Data;

    bool has(size_t offset, size_t count) const
    {
        // Subtracts instead of adding offset and count, because their sum could wrap around and
        // pass the test.
        return offset <= Data.size() && count <= Data.size() - offset;
    }
    // Neither this nor u32At() checks the range; has() must have covered the bytes first.
    u32 u16At(size_t offset) const { return Data[offset] | (Data[offset + 1] << 8); }
    u32 u32At(size_t offset) const { return u16At(offset) | (u16At(offset + 2) << 16); }
};

u32 argb(u32 r, u32 g, u32 b, u32 a = 255)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Widens 5-bit channels to 8 by repeating their top bits at the bottom, so that 31 becomes 248 | 7
// = 255 and 16 becomes 128 | 4 = 132. A plain shift would leave white at 248. Bit 15 is ignored.
u32 from555(u32 value)
{
    const u32 r = (value >> 10) & 31, g = (value >> 5) & 31, b = value & 31;
    return argb(r << 3 | r >> 2, g << 3 | g >> 2, b << 3 | b >> 2);
}

// Lowers a copy of the name, so "A.JPG" matches; the extension itself must be passed in lower
// case. The length test keeps the pointer from starting before a name shorter than the extension.
bool endsWith(const io::path& name, const c8* extension)
{
    core::stringc lower = name;
    lower.make_lower();
    const u32 length = static_cast<u32>(std::strlen(extension));
    return lower.size() >= length &&
           std::strcmp(lower.c_str() + lower.size() - length, extension) == 0;
}

EFormat formatOfName(const io::path& name)
{
    if (endsWith(name, ".jpg") || endsWith(name, ".jpeg"))
        return FORMAT_JPEG;
    if (endsWith(name, ".bmp"))
        return FORMAT_BMP;
    if (endsWith(name, ".tga"))
        return FORMAT_TGA;
    if (endsWith(name, ".pcx"))
        return FORMAT_PCX;
    if (endsWith(name, ".wal") || endsWith(name, ".lmp"))
        return FORMAT_REFUSED;
    return FORMAT_NONE;
}

//! Largest image file read.
const long MaxFileSize = 256 * 1024 * 1024;

//! Reads count bytes at offset; empty when the file is shorter.
std::vector<u8> readAt(io::IReadFile* file, long offset, long count)
{
    // An empty result is the failure signal throughout, for a file over MaxFileSize and for a
    // short read as well. A negative offset is refused here, so callers may compute one from the
    // file size without testing it.
    std::vector<u8> data;
    const long size = file->getSize();
    if (count <= 0 || offset < 0 || size > MaxFileSize || offset + count > size)
        return data;
    data.resize(static_cast<size_t>(count));
    if (!file->seek(offset) || file->read(data.data(), static_cast<u32>(count)) != count)
        data.clear();
    // Rewinds so that whoever uses the file next starts at its beginning.
    file->seek(0);
    return data;
}

//! Reads the whole file; empty when it cannot be read or is too large.
std::vector<u8> readAll(io::IReadFile* file)
{
    return readAt(file, 0, file->getSize());
}

// Recognises a format from its signature, whatever the file is called. A TGA file has no signature
// at the front, only an optional footer, so one without it gives FORMAT_NONE and has to be known
// by its name.
EFormat formatOfContent(io::IReadFile* file)
{
    const std::vector<u8> head = readAt(file, 0, 3);
    if (head.size() == 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return FORMAT_JPEG;
    if (head.size() == 3 && head[0] == 'B' && head[1] == 'M')
        return FORMAT_BMP;
    if (head.size() == 3 && head[0] == 0x0A && head[2] == 1)
        return FORMAT_PCX;
    static const char footer[] = "TRUEVISION-XFILE.";
    // The footer text is 17 characters and its terminating zero, 18 bytes in all. In a file
    // shorter than that the offset is negative and the tail comes back empty.
    const std::vector<u8> tail = readAt(file, file->getSize() - 18, 18);
    if (tail.size() == 18 && std::memcmp(tail.data(), footer, sizeof(footer)) == 0)
        return FORMAT_TGA;
    return FORMAT_NONE;
}

// JPEG through libjpeg with its own memory source, which never reads past the data.
struct SJpegError
{
    // Must stay the first member: jpegFail() casts libjpeg's pointer to it back to the whole
    // struct.
    jpeg_error_mgr Manager;
    std::jmp_buf Jump;
};

// Replaces libjpeg's default handler, which would exit the process. libjpeg requires that this
// function does not return, so it jumps back into decodeJpeg().
void jpegFail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<SJpegError*>(info->err)->Jump, 1);
}

// Keeps libjpeg's warnings and trace messages from being printed.
void jpegQuiet(j_common_ptr, int) {}

bool decodeJpeg(const std::vector<u8>& data, SPixels& pixels)
{
    jpeg_decompress_struct info;
    SJpegError error;
    info.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = jpegFail;
    error.Manager.emit_message = jpegQuiet;
    // Declared ahead of setjmp() so that a jump back does not skip its destructor; a C++ object
    // created after that point would have undefined behaviour.
    std::vector<u8> row;
    // Reached a second time, with a non-zero result, when a libjpeg call below fails. The
    // decompressor's memory is released here because the jump bypasses the normal clean-up.
    if (setjmp(error.Jump))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    // Has to come after jpeg_read_header(), which sets the default, and before
    // jpeg_start_decompress(), which acts on it. Grey files are then expanded to three components
    // as well.
    info.out_color_space = JCS_RGB;
    if (!pixels.allocate(info.image_width, info.image_height))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    // The loop below relies on three bytes per pixel and on the size that was allocated from the
    // header.
    if (info.output_components != 3 || info.output_width != pixels.Width ||
        info.output_height != pixels.Height)
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    row.resize(static_cast<size_t>(info.output_width) * 3);
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW rows[1] = {row.data()};
        // Taken before the read, because jpeg_read_scanlines() advances output_scanline.
        const u32 y = info.output_scanline;
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
            break;
        for (u32 x = 0; x < pixels.Width; ++x)
            pixels.set(x, y, argb(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]));
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// BMP: uncompressed 1, 4, 8, 16, 24 and 32 bits, bit fields, RLE8 and RLE4.
struct SBmpHeader
{
    u32 DataOffset, HeaderSize, Bits, Compression, Colors;
    s32 Width, Height;
    // Red, green, blue and alpha masks; a zero alpha mask means that the pixels are opaque.
    u32 Masks[4] = {0, 0, 0, 0};
};

// Extracts the masked bits and scales them to 0..255. With mask 0xF800 the shift is 11 and the
// mask becomes 31, so a channel of 16 gives 16 * 255 / 31 = 131.
u32 maskedChannel(u32 value, u32 mask)
{
    // Besides giving a full channel, this return keeps the loop below from running forever on a
    // mask with no set bit.
    if (mask == 0)
        return 255;
    u32 shift = 0;
    while (!(mask & 1))
    {
        mask >>= 1;
        ++shift;
    }
    const u32 channel = (value >> shift) & mask;
    return mask == 255 ? channel : static_cast<u32>(static_cast<u64>(channel) * 255 / mask);
}

// Decodes RLE8 (compression 1) and RLE4 (compression 2). A non-zero first byte repeats the second
// that many times; a zero makes the second byte an escape code. Data that ends between codes is
// accepted, and the pixels not reached stay black.
bool decodeBmpRle(const SBytes& in, const SBmpHeader& h, const std::vector<u32>& palette,
                  SPixels& pixels, bool bottomUp)
{
    const bool four = h.Compression == 2;
    size_t at = h.DataOffset;
    u32 x = 0, y = 0;
    auto put = [&](u32 index)
    {
        // Runs may pass the right edge and jumps may leave the image, so pixels outside are
        // dropped while x still advances. An index beyond the palette leaves the pixel black.
        if (x < pixels.Width && y < pixels.Height && index < palette.size())
            pixels.set(x, bottomUp ? pixels.Height - 1 - y : y, palette[index]);
        ++x;
    };
    while (in.has(at, 2) && y < pixels.Height)
    {
        const u32 count = in.Data[at], value = in.Data[at + 1];
        at += 2;
        if (count > 0)
        {
            // In RLE4 the value holds two colours that alternate, high half first: count 3 with
            // value 0x12 draws 1, 2, 1.
            for (u32 i = 0; i < count; ++i)
                put(four ? (i & 1 ? value & 15 : value >> 4) : value);
            continue;
        }
        if (value == 0)
        {
            x = 0;
            ++y;
        }
        else if (value == 1)
            break;
        else if (value == 2)
        {
            // Code 2 moves the position right and down by the next two bytes, leaving the skipped
            // pixels as they are.
            if (!in.has(at, 2))
                return false;
            x += in.Data[at];
            y += in.Data[at + 1];
            at += 2;
        }
        else
        {
            // Codes from 3 up give the number of literal pixels that follow. Five RLE4 pixels take
            // 3 bytes.
            const size_t bytes = four ? (value + 1) / 2 : value;
            if (!in.has(at, bytes))
                return false;
            for (u32 i = 0; i < value; ++i)
                put(four ? (i & 1 ? in.Data[at + i / 2] & 15 : in.Data[at + i / 2] >> 4)
                         : in.Data[at + i]);
            // Literal data is padded to an even length, so those 3 bytes advance the position by
            // 4. Without this the next code would be read from the padding.
            at += (bytes + 1) & ~static_cast<size_t>(1);
        }
    }
    return true;
}

bool decodeBmp(const std::vector<u8>& data, SPixels& pixels)
{
    const SBytes in{data};
    if (!in.has(0, 18) || data[0] != 'B' || data[1] != 'M')
        return false;
    SBmpHeader h;
    h.DataOffset = in.u32At(10);
    h.HeaderSize = in.u32At(14);
    // The 12-byte header has 16-bit sizes and no compression or colour count, so those two are set
    // to zero here.
    if (h.HeaderSize == 12)
    {
        if (!in.has(14, 12))
            return false;
        h.Width = static_cast<s16>(in.u16At(18));
        h.Height = static_cast<s16>(in.u16At(20));
        h.Bits = in.u16At(24);
        h.Compression = 0;
        h.Colors = 0;
    }
    else
    {
        if (h.HeaderSize < 40 || !in.has(14, h.HeaderSize))
            return false;
        h.Width = static_cast<s32>(in.u32At(18));
        h.Height = static_cast<s32>(in.u32At(22));
        h.Bits = in.u16At(28);
        h.Compression = in.u32At(30);
        h.Colors = in.u32At(46);
        if (h.Compression == 3)
        {
            // Headers of 52 bytes or more contain the masks, at file offset 54; in shorter ones
            // they follow the header.
            const size_t masksAt = h.HeaderSize >= 52 ? 54 : 14 + h.HeaderSize;
            if (!in.has(masksAt, 12))
                return false;
            for (u32 i = 0; i < 3; ++i)
                h.Masks[i] = in.u32At(masksAt + i * 4);
            if (h.HeaderSize >= 56)
                h.Masks[3] = in.u32At(66);
        }
    }
    // A negative height marks rows stored top down. INT_MIN is refused because its negation does
    // not fit an s32.
    if (h.Width <= 0 || h.Height == 0 || h.Height == INT_MIN)
        return false;
    const bool bottomUp = h.Height > 0;
    const u32 width = static_cast<u32>(h.Width);
    const u32 height = static_cast<u32>(bottomUp ? h.Height : -h.Height);
    if (!pixels.allocate(width, height))
        return false;

    std::vector<u32> palette;
    if (h.Bits <= 8)
    {
        // Palette entries are blue, green, red, with a fourth unused byte except after the 12-byte
        // header.
        const u32 entrySize = h.HeaderSize == 12 ? 3 : 4;
        // A colour count of zero, or one beyond what the depth can index, means the full palette:
        // 16 entries for 4 bits.
        const u32 count = h.Colors == 0 || h.Colors > (1u << h.Bits) ? 1u << h.Bits : h.Colors;
        // With a 40-byte header the three masks lie between header and palette, which then starts
        // at 14 + 40 + 12 = 66.
        const size_t paletteAt = 14 + static_cast<size_t>(h.HeaderSize) +
                                 (h.Compression == 3 && h.HeaderSize == 40 ? 12 : 0);
        for (u32 i = 0; i < count && in.has(paletteAt + i * entrySize, 3); ++i)
        {
            const size_t at = paletteAt + i * entrySize;
            palette.push_back(argb(data[at + 2], data[at + 1], data[at]));
        }
    }

    if (h.Compression == 1 || h.Compression == 2)
    {
        if ((h.Compression == 1 && h.Bits != 8) || (h.Compression == 2 && h.Bits != 4))
            return false;
        return decodeBmpRle(in, h, palette, pixels, bottomUp);
    }
    if (h.Compression != 0 && h.Compression != 3)
        return false;
    if (h.Bits != 1 && h.Bits != 4 && h.Bits != 8 && h.Bits != 16 && h.Bits != 24 && h.Bits != 32)
        return false;
    // Sets the fixed layout so that these pixels share the bit-field path below. The alpha mask
    // stays zero, which makes the image opaque whatever the fourth byte holds.
    if (h.Compression == 0 && h.Bits == 32)
    {
        h.Masks[0] = 0xFF0000;
        h.Masks[1] = 0xFF00;
        h.Masks[2] = 0xFF;
    }

    // Rows are padded to multiples of four bytes: 5 pixels of 24 bits use 15 bytes and occupy 16.
    const size_t stride = ((static_cast<size_t>(width) * h.Bits + 31) / 32) * 4;
    // This one test covers the reads in the loop below, which therefore has none of its own.
    if (!in.has(h.DataOffset, stride * height))
        return false;
    for (u32 row = 0; row < height; ++row)
    {
        const size_t line = h.DataOffset + stride * row;
        const u32 y = bottomUp ? height - 1 - row : row;
        for (u32 x = 0; x < width; ++x)
        {
            u32 color;
            if (h.Bits <= 8)
            {
                const size_t bit = static_cast<size_t>(x) * h.Bits;
                // Pixels are packed from the high bits down. At 4 bits, x = 3 starts at bit 12, so
                // it is byte 1 shifted by 8 - 4 - 4 = 0, the low half.
                const u32 index =
                    (data[line + bit / 8] >> (8 - h.Bits - bit % 8)) & ((1u << h.Bits) - 1);
                color = index < palette.size() ? palette[index] : 0xFF000000;
            }
            else if (h.Bits == 16)
            {
                const u32 value = in.u16At(line + x * 2);
                color = h.Compression == 3 ? argb(maskedChannel(value, h.Masks[0]),
                                                  maskedChannel(value, h.Masks[1]),
                                                  maskedChannel(value, h.Masks[2]))
                                           : from555(value);
            }
            else if (h.Bits == 24)
            {
                const size_t at = line + x * 3;
                color = argb(data[at + 2], data[at + 1], data[at]);
            }
            else
            {
                const u32 value = in.u32At(line + x * 4);
                color = argb(maskedChannel(value, h.Masks[0]), maskedChannel(value, h.Masks[1]),
                             maskedChannel(value, h.Masks[2]),
                             h.Masks[3] ? maskedChannel(value, h.Masks[3]) : 255);
            }
            pixels.set(x, y, color);
        }
    }
    return true;
}

// TGA: colour-mapped, true-colour and grey, plain or run-length encoded.
u32 tgaColor(const u8* p, u32 bits, bool grey)
{
    if (grey)
        return bits == 16 ? argb(p[0], p[0], p[0], p[1]) : argb(p[0], p[0], p[0]);
    switch (bits)
    {
    case 15:
    case 16:
        return from555(p[0] | (p[1] << 8));
    case 24:
        return argb(p[2], p[1], p[0]);
    case 32:
        return argb(p[2], p[1], p[0], p[3]);
    default:
        return 0xFF000000;
    }
}

bool decodeTga(const std::vector<u8>& data, SPixels& pixels)
{
    const SBytes in{data};
    if (!in.has(0, 18))
        return false;
    const u32 idLength = data[0], mapType = data[1], type = data[2];
    const u32 mapFirst = in.u16At(3), mapLength = in.u16At(5), mapBits = data[7];
    const u32 width = in.u16At(12), height = in.u16At(14), bits = data[16];
    const bool topDown = (data[17] & 0x20) != 0;
    // The low three bits give the kind (1 mapped, 2 true colour, 3 grey) and 8 adds run-length
    // encoding: type 10 is encoded true colour. The mask test below refuses types with other bits,
    // such as 18, whose low bits alone would pass.
    const u32 baseType = type & 7;
    const bool rle = (type & 8) != 0;
    if (baseType < 1 || baseType > 3 || (type & ~11u) != 0 || mapType > 1)
        return false;
    const bool grey = baseType == 3;
    // Other depths must stop here, since tgaColor() would silently turn them into black.
    if (grey            ? (bits != 8 && bits != 16)
        : baseType == 1 ? bits != 8
                        : (bits != 15 && bits != 16 && bits != 24 && bits != 32))
        return false;
    if (!pixels.allocate(width, height))
        return false;

    // Skips the identification text that may follow the 18-byte header.
    size_t at = 18 + idLength;
    std::vector<u32> palette;
    // A colour map is read even when the pixels do not use it, so that the position ends up at the
    // pixel data.
    if (mapType == 1)
    {
        if (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)
            return false;
        const u32 entryBytes = (mapBits + 7) / 8;
        if (!in.has(at, static_cast<size_t>(mapLength) * entryBytes))
            return false;
        for (u32 i = 0; i < mapLength; ++i)
            palette.push_back(tgaColor(&data[at + i * entryBytes], mapBits, false));
        at += static_cast<size_t>(mapLength) * entryBytes;
    }
    if (baseType == 1 && palette.empty())
        return false;

    const u32 pixelBytes = (bits + 7) / 8;
    auto decode = [&](const u8* p)
    {
        if (baseType != 1)
            return tgaColor(p, bits, grey);
        // The map may start at a later index: with mapFirst 16, pixel value 20 is entry 4. Values
        // below mapFirst are clamped to entry 0 instead of wrapping around.
        const u32 index = p[0] - core::min_(mapFirst, static_cast<u32>(p[0]));
        return index < palette.size() ? palette[index] : 0xFF000000;
    };
    const size_t total = static_cast<size_t>(width) * height;
    size_t done = 0;
    // Places pixels by a running count, so a run-length packet may cross from one row into the
    // next.
    auto put = [&](u32 color)
    {
        const u32 x = static_cast<u32>(done % width), row = static_cast<u32>(done / width);
        pixels.set(x, topDown ? row : height - 1 - row, color);
        ++done;
    };
    if (!rle)
    {
        if (!in.has(at, total * pixelBytes))
            return false;
        for (size_t i = 0; i < total; ++i)
            put(decode(&data[at + i * pixelBytes]));
        return true;
    }
    while (done < total)
    {
        if (!in.has(at, 1))
            return false;
        // The low seven bits hold the count less one and the top bit marks a run: 0x83 repeats one
        // pixel 4 times, 0x03 is followed by 4 separate pixels.
        const u32 packet = data[at++];
        const u32 count = (packet & 127) + 1;
        const bool run = (packet & 128) != 0;
        const size_t needed = run ? pixelBytes : static_cast<size_t>(count) * pixelBytes;
        if (!in.has(at, needed))
            return false;
        // The test on done cuts off a last packet that holds more pixels than the image has left.
        for (u32 i = 0; i < count && done < total; ++i)
            put(decode(&data[at + (run ? 0 : i * pixelBytes)]));
        at += needed;
    }
    return true;
}

// PCX: run-length encoded planes of 1, 4 or 8 bits.
bool decodePcx(const std::vector<u8>& data, SPixels& pixels)
{
    const SBytes in{data};
    if (!in.has(0, 128) || data[0] != 0x0A || data[2] != 1)
        return false;
    const u32 bits = data[3], planes = data[65], lineBytes = in.u16At(66);
    const u32 xMin = in.u16At(4), yMin = in.u16At(6), xMax = in.u16At(8), yMax = in.u16At(10);
    if (xMax < xMin || yMax < yMin)
        return false;
    // The header gives inclusive corners, hence the + 1: 0 to 319 is 320 pixels wide.
    const u32 width = xMax - xMin + 1, height = yMax - yMin + 1;
    const bool indexed = (bits == 1 && planes >= 1 && planes <= 4) || (bits == 4 && planes == 1) ||
                         (bits == 8 && planes == 1);
    const bool rgb = bits == 8 && (planes == 3 || planes == 4);
    // Each plane's line must hold the full width, or the per-pixel reads below would leave the
    // line buffer. Ten 1-bit pixels need at least 2 bytes.
    if ((!indexed && !rgb) || lineBytes * 8 < width * (bits == 8 ? 8 : bits))
        return false;
    if (!pixels.allocate(width, height))
        return false;

    std::vector<u32> palette;
    if (bits == 8 && planes == 1)
    {
        // The 256-colour palette is the last 768 bytes, announced by 0x0C just before them.
        // Without that mark a grey ramp is used. Either way there are 256 entries, so a byte can
        // index the palette unchecked.
        if (data.size() >= 128 + 769 && data[data.size() - 769] == 0x0C)
            for (size_t at = data.size() - 768; at < data.size(); at += 3)
                palette.push_back(argb(data[at], data[at + 1], data[at + 2]));
        else
            for (u32 i = 0; i < 256; ++i)
                palette.push_back(argb(i, i, i));
    }
    else if (indexed)
        for (u32 i = 0; i < 16; ++i)
            palette.push_back(argb(data[16 + i * 3], data[17 + i * 3], data[18 + i * 3]));

    const size_t scanBytes = static_cast<size_t>(lineBytes) * planes;
    std::vector<u8> line(scanBytes);
    size_t at = 128;
    for (u32 y = 0; y < height; ++y)
    {
        // Decode one scan line of all planes.
        size_t filled = 0;
        while (filled < scanBytes)
        {
            if (!in.has(at, 1))
                return false;
            u32 count = 1;
            u8 value = data[at++];
            // Two set top bits mark a run whose length is the low six bits: 0xC5 0x20 stands for
            // five bytes of 0x20. A literal value of 0xC0 or more therefore has to be stored as a
            // run of one.
            if ((value & 0xC0) == 0xC0)
            {
                count = value & 0x3F;
                if (!in.has(at, 1))
                    return false;
                value = data[at++];
            }
            // A run may cross from one plane to the next, but what exceeds the scan line is
            // discarded.
            for (u32 i = 0; i < count && filled < scanBytes; ++i)
                line[filled++] = value;
        }
        for (u32 x = 0; x < width; ++x)
        {
            u32 color;
            if (rgb)
                color = argb(line[x], line[lineBytes + x], line[2 * lineBytes + x],
                             planes == 4 ? line[3 * lineBytes + x] : 255);
            else if (bits == 8)
                color = palette[line[x]];
            else if (bits == 4)
                color = palette[(line[x / 2] >> (x & 1 ? 0 : 4)) & 15];
            else
            {
                u32 index = 0;
                // Each plane supplies one bit of the index, plane 0 the lowest. For x = 10 that
                // bit is bit 5 of the plane's byte 1.
                for (u32 p = 0; p < planes; ++p)
                    index |= ((line[p * lineBytes + x / 8] >> (7 - x % 8)) & 1) << p;
                color = palette[index];
            }
            pixels.set(x, y, color);
        }
    }
    return true;
}

} // namespace

void CTarnoImageLoader::registerWith(video::IVideoDriver* driver)
{
    if (!driver)
        return;
    // Finding a loader of this class makes a repeated registration for the same driver do nothing.
    for (u32 i = 0; i < driver->getImageLoaderCount(); ++i)
        if (dynamic_cast<CTarnoImageLoader*>(driver->getImageLoader(i)))
            return;
    CTarnoImageLoader* loader = new CTarnoImageLoader(driver);
    driver->addExternalImageLoader(loader);
    // The driver's list holds its own reference, so the one from new is given up here.
    loader->drop();
}

CTarnoImageLoader::CTarnoImageLoader(video::IVideoDriver* driver) : Driver(driver) {}

bool CTarnoImageLoader::isALoadableFileExtension(const io::path& filename) const
{
    // Also true for the refused formats, which is how their files are claimed.
    return formatOfName(filename) != FORMAT_NONE;
}

bool CTarnoImageLoader::isALoadableFileFormat(io::IReadFile* file) const
{
    return file && formatOfContent(file) != FORMAT_NONE;
}

bool CTarnoImageLoader::claims(io::IReadFile* file) const
{
    // The name is tried first, as that needs no read from the file.
    return file && (isALoadableFileExtension(file->getFileName()) || isALoadableFileFormat(file));
}

video::IImage* CTarnoImageLoader::loadImage(io::IReadFile* file) const
{
    if (!file)
        return nullptr;
    EFormat format = formatOfName(file->getFileName());
    // Content outranks the name, so a JPEG called "a.bmp" still decodes, but a refused name stays
    // refused whatever the file contains. Unrecognised content leaves the choice to the name.
    if (format != FORMAT_REFUSED && formatOfContent(file) != FORMAT_NONE)
        format = formatOfContent(file);
    const std::vector<u8> data = readAll(file);
    SPixels pixels;
    bool decoded = false;
    switch (format)
    {
    case FORMAT_JPEG:
        decoded = decodeJpeg(data, pixels);
        break;
    case FORMAT_BMP:
        decoded = decodeBmp(data, pixels);
        break;
    case FORMAT_TGA:
        decoded = decodeTga(data, pixels);
        break;
    case FORMAT_PCX:
        decoded = decodePcx(data, pixels);
        break;
    case FORMAT_REFUSED:
    case FORMAT_NONE:
        break;
    }
    if (!decoded)
        return nullptr;
    video::IImage* image =
        Driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(pixels.Width, pixels.Height));
    if (!image)
        return nullptr;
    // The pixels are already in the image's A8R8G8B8 layout, so they are copied in one block.
    std::memcpy(image->lock(), pixels.Argb.data(), pixels.Argb.size() * 4);
    image->unlock();
    // The caller receives the reference made by createImage() and has to drop it.
    return image;
}
