/*
 * Rasterizes font faces into one image and checks both the pixels and the cell rectangles that
 * describe it. Cells is indexed by code point counted from FirstGlyph, and Pixels is a row-by-row
 * array of Width pixels per line; the two helpers translate into these. The tests cover finding a
 * face, drawing letters of several scripts, the marker layout between cells, and what is left when
 * the size is too large for the image.
 */
#include "platform/CFontRasterizer.h"

#include <gtest/gtest.h>

using namespace irr;
using platform::SFontImage;

namespace
{

//! Whether any pixel of the code point's cell is covered by its glyph.
bool glyphInked(const SFontImage& image, u32 codePoint)
{
    // The code point must not lie below FirstGlyph, and its cell must exist: an image cut short at
    // a large size has fewer cells.
    const core::recti& cell = image.Cells[codePoint - SFontImage::FirstGlyph];
    for (s32 y = cell.UpperLeftCorner.Y; y < cell.LowerRightCorner.Y; ++y)
        for (s32 x = cell.UpperLeftCorner.X; x < cell.LowerRightCorner.X; ++x)
        {
            const u32 pixel = image.Pixels[size_t(y) * SFontImage::Width + x];
            // Marker pixels can lie inside a cell and must not count as ink. The top byte is
            // alpha, so a fully transparent pixel does not count either.
            if (pixel != SFontImage::Background && pixel != SFontImage::UpperLeftMarker &&
                pixel != SFontImage::LowerRightMarker && (pixel >> 24) > 0)
                return true;
        }
    return false;
}

u32 pixelAt(const SFontImage& image, s32 x, s32 y)
{
    return image.Pixels[size_t(y) * SFontImage::Width + x];
}

} // namespace

TEST(FontRasterizer, ArialFindsAMetricCompatibleFace)
{
    platform::CFontRasterizer rasterizer;
    // find returns -1 when the text is absent, hence the comparison with >= 0 below.
    const core::stringc file = rasterizer.findFaceFile("Arial", false, false);
    EXPECT_TRUE(file.find("Liberation") >= 0 || file.find("Arimo") >= 0) << file.c_str();
}

// Liberation Sans 1.07 has no Hebrew: those letters come from a fallback face.
TEST(FontRasterizer, LettersOfEveryScriptOfTheSetAreDrawn)
{
    const c8* const families[] = {"Arial", "Liberation Sans", "DejaVu Sans"};
    const u32 letters[] = {'A',      'g', 0x3A9 /* Omega */, 0x416 /* Zhe */, 0x5D0 /* Alef */,
                           0x5E9 - 2 /* Qof */};
    platform::CFontRasterizer rasterizer;
    for (const c8* family : families)
    {
        SFontImage image;
        core::stringc error;
        ASSERT_TRUE(rasterizer.rasterize(family, 13, false, false, image, error)) << error.c_str();
        // Both ends of the glyph range are included, hence the + 1.
        ASSERT_EQ(image.Cells.size(), SFontImage::LastGlyph - SFontImage::FirstGlyph + 1);
        for (u32 letter : letters)
            EXPECT_TRUE(glyphInked(image, letter)) << family << " U+" << std::hex << letter;
        EXPECT_FALSE(glyphInked(image, ' ')) << family;
    }
}

TEST(FontRasterizer, CellsCarryTheLoaderMarkers)
{
    platform::CFontRasterizer rasterizer;
    SFontImage image;
    core::stringc error;
    ASSERT_TRUE(rasterizer.rasterize("DejaVu Sans", 16, true, true, image, error));
    EXPECT_EQ(image.Pixels.size(), size_t(SFontImage::Width) * image.Height);
    // A power of two shares no bit with the number below it: 512 & 511 is 0, while 768 & 767 is
    // 512.
    EXPECT_EQ(image.Height & (image.Height - 1), 0u);
    EXPECT_GE(image.Height, u32(image.Cells.back().LowerRightCorner.Y + 1));
    // The first three pixels of the image state the colours used for the two markers and the
    // background.
    EXPECT_EQ(pixelAt(image, 0, 0), SFontImage::UpperLeftMarker);
    EXPECT_EQ(pixelAt(image, 1, 0), SFontImage::LowerRightMarker);
    EXPECT_EQ(pixelAt(image, 2, 0), SFontImage::Background);
    // Steps of 97 sample cells across the whole set instead of testing each one.
    for (size_t i = 1; i < image.Cells.size(); i += 97)
    {
        const core::recti& cell = image.Cells[i];
        EXPECT_EQ(pixelAt(image, cell.UpperLeftCorner.X, cell.UpperLeftCorner.Y),
                  SFontImage::UpperLeftMarker);
        // The lower right marker sits in the cell's last column but one line below it, in the free
        // line between rows. The height check above leaves room for that line under the last row.
        EXPECT_EQ(pixelAt(image, cell.LowerRightCorner.X - 1, cell.LowerRightCorner.Y),
                  SFontImage::LowerRightMarker);
    }
    // Rows follow each other with one free line; cells never pass the image's width.
    for (size_t i = 1; i < image.Cells.size(); ++i)
    {
        const core::recti& before = image.Cells[i - 1];
        const core::recti& cell = image.Cells[i];
        EXPECT_LE(cell.LowerRightCorner.X, s32(SFontImage::Width));
        if (cell.UpperLeftCorner.Y != before.UpperLeftCorner.Y)
        {
            EXPECT_EQ(cell.UpperLeftCorner.Y, before.LowerRightCorner.Y + 1);
            EXPECT_EQ(cell.UpperLeftCorner.X, 0);
        }
        else
            EXPECT_EQ(cell.UpperLeftCorner.X, before.LowerRightCorner.X);
    }
}

TEST(FontRasterizer, ASizeTooLargeKeepsOnlyTheGlyphsThatFit)
{
    platform::CFontRasterizer rasterizer;
    SFontImage image;
    core::stringc error;
    // Dropping glyphs still counts as success; the call at 2000 further down fails, with an error
    // text.
    ASSERT_TRUE(rasterizer.rasterize("DejaVu Sans", 160, false, false, image, error));
    EXPECT_GT(image.Cells.size(), 10u);
    EXPECT_LT(image.Cells.size(), size_t(SFontImage::LastGlyph - SFontImage::FirstGlyph + 1));
    EXPECT_EQ(image.Height, SFontImage::MaxHeight);
    // The next row would not have fitted.
    const core::recti& last = image.Cells.back();
    // Adds the free line, another row of the same height and its marker line. A last row ending at
    // 900 with height 180 would need 900 + 1 + 180 + 1 = 1082 lines.
    EXPECT_GT(last.LowerRightCorner.Y + 1 + last.getHeight() + 1, s32(SFontImage::MaxHeight));

    EXPECT_FALSE(rasterizer.rasterize("DejaVu Sans", 2000, false, false, image, error));
    EXPECT_FALSE(error.empty());
}
