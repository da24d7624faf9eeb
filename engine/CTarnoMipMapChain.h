#pragma once

#include <irrlicht.h>

#include <vector>

namespace irr
{
namespace video
{

//! The mip-map levels below an image, built on the processor: each level is a box-filtered
//! half of the one above (a 2x2 average; an odd side spreads each pixel over the footprint
//! it covers, so nothing is dropped) down to 1x1. The levels are packed one after another
//! without row padding, in the image's colour format, the way the OpenGL driver takes them
//! as the mip-map data of IVideoDriver::addTexture.
class CTarnoMipMapChain
{
public:
    //! Builds the levels of image. None for a 1x1 image or a colour format other than
    //! A8R8G8B8 and R8G8B8.
    explicit CTarnoMipMapChain(IImage* image);

    //! True when there are levels.
    bool built() const { return !Levels.empty(); }

    //! The packed levels, level 1 first; null when none were built.
    void* data() { return Levels.empty() ? nullptr : Levels.data(); }

    //! The bytes of the given level (1 and up); null past the last.
    const u8* level(u32 index) const;

    //! The size of a level of an image of the given size: each side halved, never below 1.
    static core::dimension2du levelSize(const core::dimension2du& size, u32 index);

private:
    std::vector<u8> Levels;
    core::dimension2du Size;
    u32 BytesPerPixel = 0;
};

} // namespace video
} // namespace irr
