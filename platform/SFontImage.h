#pragma once

#include <irrlicht.h>

#include <vector>

namespace irr
{
namespace platform
{

//! A font drawn in the engine's bitmap-font image layout: white glyphs (their coverage in
//! the alpha channel) on black, each glyph cell marked by an upper-left and a lower-right
//! marker pixel, the marker and background colours in the first three pixels.
struct SFontImage
{
    //! The first code point of the glyph set; cell i holds code point FirstGlyph + i.
    static constexpr u32 FirstGlyph = 0x20;
    //! The last code point of the glyph set.
    static constexpr u32 LastGlyph = 0x5E7;
    static constexpr u32 Width = 1024;
    static constexpr u32 MaxHeight = 1024;
    static constexpr u32 UpperLeftMarker = 0xFFFFFF00;
    static constexpr u32 LowerRightMarker = 0xFFFF0000;
    static constexpr u32 Background = 0xFF000000;

    //! A power of two.
    u32 Height = 0;
    //! ARGB, row by row from the top.
    std::vector<u32> Pixels;
    //! The laid-out glyph cells (x, y, width, height), in glyph-set order.
    std::vector<core::recti> Cells;
};

} // namespace platform
} // namespace irr
