#pragma once

#include "platform/SFontImage.h"

#include <irrlicht.h>

#include <memory>

namespace irr
{
namespace platform
{

//! Draws the glyph set of a font into the engine's bitmap-font image layout. The face is
//! the one fontconfig matches for the family name (so "Arial" finds a metric-compatible
//! face); code points that face lacks come from fontconfig's fallback faces for them.
class CFontRasterizer
{
public:
    CFontRasterizer();
    ~CFontRasterizer();
    CFontRasterizer(const CFontRasterizer&) = delete;
    CFontRasterizer& operator=(const CFontRasterizer&) = delete;

    //! Lays out and draws the glyph set at an em height of pixelSize pixels. Glyph cells are
    //! laid out in rows of the image width; the glyph that would not fit into the largest
    //! image and all after it are left out. False, with the reason in error, when no face
    //! could be opened or nothing fits.
    bool rasterize(const c8* family, u32 pixelSize, bool bold, bool italic, SFontImage& image,
                   core::stringc& error);

    //! The file of the face fontconfig matches for the family name; empty when none.
    core::stringc findFaceFile(const c8* family, bool bold, bool italic);

private:
    class CFaces;
    std::unique_ptr<CFaces> Faces;
};

} // namespace platform
} // namespace irr
