#include "engine/CTarnoMipMapChain.h"

#include <algorithm>
#include <cstring>

namespace irr
{
namespace video
{

namespace
{

//! The source pixels one destination pixel of an axis covers, with their shares. In units
//! where a source pixel is as long as the destination axis, a destination pixel is as long as
//! the source axis; the shares of one pixel add up to that length.
struct SFootprint
{
    u32 First;
    u32 Count;
    u32 Shares[3]; // halving covers at most three source pixels (3 to 1)
};

std::vector<SFootprint> footprints(u32 source, u32 destination)
{
    std::vector<SFootprint> result(destination);
    for (u32 i = 0; i < destination; ++i)
    {
        const u32 begin = i * source;
        const u32 end = begin + source;
        SFootprint& footprint = result[i];
        footprint.First = begin / destination;
        footprint.Count = (end - 1) / destination - footprint.First + 1;
        for (u32 k = 0; k < footprint.Count; ++k)
        {
            const u32 pixelBegin = (footprint.First + k) * destination;
            footprint.Shares[k] =
                std::min(end, pixelBegin + destination) - std::max(begin, pixelBegin);
        }
    }
    return result;
}

//! The common case of even sides: each destination pixel averages a 2x2 block, here of
//! 24-bit pixels.
void halveEvenSides(const u8* source, u32 pitch, u8* destination,
                    const core::dimension2du& destinationSize)
{
    const u32 channels = 3;
    for (u32 y = 0; y < destinationSize.Height; ++y)
    {
        const u8* top = source + size_t(2 * y) * pitch;
        const u8* bottom = top + pitch;
        for (u32 x = 0; x < destinationSize.Width; ++x, top += 2 * channels, bottom += 2 * channels)
            for (u32 c = 0; c < channels; ++c)
                *destination++ =
                    u8((top[c] + top[channels + c] + bottom[c] + bottom[channels + c] + 2) >> 2);
    }
}

//! The same for 32-bit pixels, two channels at a time in 16-bit lanes of a word: four 8-bit
//! values and the rounding add up to at most 1022, so the lanes never carry into each other.
void halveEvenSidesOf32BitPixels(const u8* source, u32 pitch, u8* destination,
                                 const core::dimension2du& destinationSize)
{
    const u32 lanes = 0x00FF00FF;
    const u32 rounding = 0x00020002;
    for (u32 y = 0; y < destinationSize.Height; ++y)
    {
        const u8* top = source + size_t(2 * y) * pitch;
        const u8* bottom = top + pitch;
        for (u32 x = 0; x < destinationSize.Width; ++x, top += 8, bottom += 8)
        {
            u32 pixels[4];
            std::memcpy(pixels, top, 8);
            std::memcpy(pixels + 2, bottom, 8);
            u32 even = rounding, odd = rounding;
            for (u32 pixel : pixels)
            {
                even += pixel & lanes;
                odd += (pixel >> 8) & lanes;
            }
            const u32 averaged = ((even >> 2) & lanes) | (((odd >> 2) & lanes) << 8);
            std::memcpy(destination, &averaged, 4);
            destination += 4;
        }
    }
}

//! Box-filters a level of sourceSize at source (rows pitch bytes apart) into destination.
void halve(const u8* source, const core::dimension2du& sourceSize, u32 pitch, u8* destination,
           const core::dimension2du& destinationSize, u32 channels)
{
    if (sourceSize.Width == 2 * destinationSize.Width &&
        sourceSize.Height == 2 * destinationSize.Height)
        return channels == 4
                   ? halveEvenSidesOf32BitPixels(source, pitch, destination, destinationSize)
                   : halveEvenSides(source, pitch, destination, destinationSize);
    const std::vector<SFootprint> columns = footprints(sourceSize.Width, destinationSize.Width);
    const std::vector<SFootprint> rows = footprints(sourceSize.Height, destinationSize.Height);
    const u64 whole = u64(sourceSize.Width) * sourceSize.Height;
    for (const SFootprint& row : rows)
        for (const SFootprint& column : columns)
            for (u32 channel = 0; channel < channels; ++channel)
            {
                u64 sum = 0;
                for (u32 y = 0; y < row.Count; ++y)
                {
                    const u8* line = source + size_t(row.First + y) * pitch + channel;
                    for (u32 x = 0; x < column.Count; ++x)
                        sum += u64(row.Shares[y]) * column.Shares[x] *
                               line[(column.First + x) * channels];
                }
                *destination++ = static_cast<u8>((sum + whole / 2) / whole);
            }
}

u32 channelsOf(ECOLOR_FORMAT format)
{
    switch (format)
    {
    case ECF_A8R8G8B8:
        return 4;
    case ECF_R8G8B8:
        return 3;
    default:
        return 0; // 16-bit and floating-point pixels are not averaged byte by byte
    }
}

} // namespace

CTarnoMipMapChain::CTarnoMipMapChain(IImage* image)
    : Size(image->getDimension()), BytesPerPixel(channelsOf(image->getColorFormat()))
{
    if (!BytesPerPixel || Size.getArea() <= 1)
        return;
    size_t total = 0;
    for (u32 index = 1; levelSize(Size, index - 1).getArea() > 1; ++index)
        total += size_t(levelSize(Size, index).getArea()) * BytesPerPixel;
    Levels.resize(total);

    const u8* source = static_cast<const u8*>(image->lock());
    u32 pitch = image->getPitch();
    u8* destination = Levels.data();
    for (u32 index = 1; levelSize(Size, index - 1).getArea() > 1; ++index)
    {
        const core::dimension2du size = levelSize(Size, index);
        halve(source, levelSize(Size, index - 1), pitch, destination, size, BytesPerPixel);
        source = destination;
        pitch = size.Width * BytesPerPixel;
        destination += size_t(size.getArea()) * BytesPerPixel;
    }
    image->unlock();
}

const u8* CTarnoMipMapChain::level(u32 index) const
{
    if (Levels.empty() || index == 0)
        return nullptr;
    size_t offset = 0;
    for (u32 i = 1; i < index; ++i)
    {
        if (levelSize(Size, i).getArea() == 1)
            return nullptr;
        offset += size_t(levelSize(Size, i).getArea()) * BytesPerPixel;
    }
    return Levels.data() + offset;
}

core::dimension2du CTarnoMipMapChain::levelSize(const core::dimension2du& size, u32 index)
{
    const u32 shift = std::min(index, 31u);
    return core::dimension2du(std::max(size.Width >> shift, 1u),
                              std::max(size.Height >> shift, 1u));
}

} // namespace video
} // namespace irr
