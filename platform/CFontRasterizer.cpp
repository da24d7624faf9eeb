/*
 * Draws a fixed range of characters into one image, each in its own cell marked at two corners.
 * For a request, rasterize() has CFaces match and open a face, then for each code point takes a
 * face and glyph index from it, renders the glyph, places a cell with CGlyphRows and copies the
 * coverage in. The final height and the corner markers come last, when all cells are known and no
 * glyph can be drawn over a marker. CFaces keeps the opened faces until the next request or its
 * destruction, and find() and main() are of use only after open() has succeeded.
 */
#include "platform/CFontRasterizer.h"

#include "platform/CFontLibraryFunctions.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace irr
{
namespace platform
{
namespace
{

//! The libraries' functions; called only once they loaded (CFaces has a library, or
//! mainFile() checked).
const CFontLibraryFunctions& fonts()
{
    return *CFontLibraryFunctions::get();
}

//! The pattern fontconfig matches for a request, with the configured substitutions applied.
FcPattern* createPattern(const c8* family, u32 pixelSize, bool bold, bool italic)
{
    // The caller owns the returned pattern and must destroy it.
    FcPattern* pattern = fonts().FcPatternCreate();
    if (family && *family)
        fonts().FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    fonts().FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    fonts().FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    fonts().FcPatternAddDouble(pattern, FC_PIXEL_SIZE, double(pixelSize));
    // Both substitutions must run before the pattern is matched, the configured one first, so that
    // the defaults fill in only what is still unset.
    fonts().FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    fonts().FcDefaultSubstitute(pattern);
    return pattern;
}

// Returns a copy, because the string fontconfig hands out belongs to the pattern and dies with it.
core::stringc fileOf(FcPattern* font)
{
    FcChar8* file = nullptr;
    if (fonts().FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file)
        return core::stringc();
    return core::stringc(reinterpret_cast<const c8*>(file));
}

//! One opened face with the synthesis fontconfig asks for (emboldening, an oblique matrix).
struct SFace
{
    FT_Face Face = nullptr;
    bool Embolden = false;
    bool HasMatrix = false;
    FT_Matrix Matrix{};
};

} // namespace

//! The FreeType library, the faces opened for one request and fontconfig's fallback list.
class CFontRasterizer::CFaces
{
public:
    CFaces()
    {
        // The table is checked first because fonts() dereferences it. A null Library stands for
        // either failure; rasterize() tells them apart by the failure text.
        if (!CFontLibraryFunctions::get() || fonts().FT_Init_FreeType(&Library) != 0)
            Library = nullptr;
    }

    ~CFaces()
    {
        // Faces must be closed before their library, since FT_Done_FreeType destroys those still
        // open. When nothing was opened, reset() calls no library function, so this also works if
        // the libraries never loaded.
        reset();
        if (Library)
            fonts().FT_Done_FreeType(Library);
    }

    bool hasLibrary() const { return Library != nullptr; }

    //! Matches the request; false when fontconfig finds no face that FreeType can open.
    bool open(const c8* family, u32 pixelSize, bool bold, bool italic)
    {
        reset();
        PixelSize = pixelSize;
        // The pattern outlives the match because find() sorts and prepares the fallback fonts
        // against it.
        Pattern = createPattern(family, pixelSize, bold, italic);
        FcResult result = FcResultNoMatch;
        FcPattern* match = fonts().FcFontMatch(nullptr, Pattern, &result);
        if (!match)
            return false;
        Main = openFace(match);
        fonts().FcPatternDestroy(match);
        return Main != nullptr;
    }

    //! The face that has the code point (the matched one, else the first fallback that
    //! covers it, else the matched one for its missing-glyph box) and the glyph index in it.
    std::pair<SFace*, FT_UInt> find(u32 codePoint)
    {
        // FreeType returns glyph index 0 for a code point the face lacks.
        if (const FT_UInt index = fonts().FT_Get_Char_Index(Main->Face, codePoint))
            return {Main, index};
        // Sorting the fonts waits for the first code point the matched face lacks, and the list
        // then serves the rest of the request.
        if (!Fallbacks)
        {
            FcResult result = FcResultNoMatch;
            Fallbacks = fonts().FcFontSort(nullptr, Pattern, FcTrue, nullptr, &result);
        }
        for (int i = 0; Fallbacks && i < Fallbacks->nfont; ++i)
        {
            FcCharSet* charset = nullptr;
            FcPattern* font = Fallbacks->fonts[i];
            if (fonts().FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch ||
                !fonts().FcCharSetHasChar(charset, codePoint))
                continue;
            // Fonts in the sorted list lack the details of the request; preparing one merges them
            // in, so that openFace() sees its emboldening and matrix.
            FcPattern* prepared = fonts().FcFontRenderPrepare(nullptr, Pattern, font);
            SFace* face = prepared ? openFace(prepared) : nullptr;
            if (prepared)
                fonts().FcPatternDestroy(prepared);
            if (!face)
                continue;
            if (const FT_UInt index = fonts().FT_Get_Char_Index(face->Face, codePoint))
                return {face, index};
        }
        return {Main, 0};
    }

    SFace* main() const { return Main; }

    // Works on a pattern of its own and opens no face, so the state of the last open() is
    // untouched and only the loaded functions are needed, not an initialized FreeType.
    core::stringc mainFile(const c8* family, bool bold, bool italic)
    {
        if (!CFontLibraryFunctions::get())
            return core::stringc();
        FcPattern* pattern = createPattern(family, 16, bold, italic);
        FcResult result = FcResultNoMatch;
        FcPattern* match = fonts().FcFontMatch(nullptr, pattern, &result);
        fonts().FcPatternDestroy(pattern);
        if (!match)
            return core::stringc();
        const core::stringc file = fileOf(match);
        fonts().FcPatternDestroy(match);
        return file;
    }

private:
    SFace* openFace(FcPattern* font)
    {
        const core::stringc file = fileOf(font);
        int index = 0;
        fonts().FcPatternGetInteger(font, FC_INDEX, 0, &index);
        // One file can hold several faces, so the index is part of the key, as in "x.ttc#0" and
        // "x.ttc#1".
        const std::string key = std::string(file.c_str()) + "#" + std::to_string(index);
        auto found = Opened.find(key);
        // A face that failed to open stays in the map with a null Face, so it is not tried again
        // during this request.
        if (found != Opened.end())
            return found->second.Face ? &found->second : nullptr;

        // Elements of a std::map do not move when others are inserted, so Main and the pointers
        // given out by find() stay valid until reset().
        SFace& face = Opened[key];
        if (file.empty() || fonts().FT_New_Face(Library, file.c_str(), index, &face.Face) != 0)
        {
            face.Face = nullptr;
            return nullptr;
        }
        // A width of 0 means the same as the height.
        if (fonts().FT_Set_Pixel_Sizes(face.Face, 0, PixelSize) != 0)
        {
            fonts().FT_Done_Face(face.Face);
            face.Face = nullptr;
            return nullptr;
        }
        FcBool embolden = FcFalse;
        if (fonts().FcPatternGetBool(font, FC_EMBOLDEN, 0, &embolden) == FcResultMatch)
            face.Embolden = embolden;
        FcMatrix* matrix = nullptr;
        if (fonts().FcPatternGetMatrix(font, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix)
        {
            face.HasMatrix = true;
            // Fontconfig's doubles become FreeType's 16.16 fixed point: 0.2 turns into 13107.
            face.Matrix.xx = FT_Fixed(matrix->xx * 0x10000);
            face.Matrix.xy = FT_Fixed(matrix->xy * 0x10000);
            face.Matrix.yx = FT_Fixed(matrix->yx * 0x10000);
            face.Matrix.yy = FT_Fixed(matrix->yy * 0x10000);
            fonts().FT_Set_Transform(face.Face, &face.Matrix, nullptr);
        }
        return &face;
    }

    // Main points into Opened, so both are cleared together. Library is kept for the next request.
    void reset()
    {
        for (auto& entry : Opened)
            if (entry.second.Face)
                fonts().FT_Done_Face(entry.second.Face);
        Opened.clear();
        Main = nullptr;
        if (Fallbacks)
            fonts().FcFontSetDestroy(Fallbacks);
        Fallbacks = nullptr;
        if (Pattern)
            fonts().FcPatternDestroy(Pattern);
        Pattern = nullptr;
    }

    FT_Library Library = nullptr;
    u32 PixelSize = 0;
    FcPattern* Pattern = nullptr;
    FcFontSet* Fallbacks = nullptr;
    std::map<std::string, SFace> Opened;
    SFace* Main = nullptr;
};

namespace
{

//! Rows of glyph cells, filled left to right, as the font loader expects them.
class CGlyphRows
{
public:
    //! Places a cell; false when it does not fit (then nothing more is placed).
    bool place(s32 width, s32 height, core::position2di& position)
    {
        // A cell that would cross the right edge starts a new row. The step is one more than the
        // height because the lower-right marker lies in the pixel row below its cell: cells 20
        // high start at 0, 21 and 42. All cells must have the same height, as the step uses that
        // of the new one.
        if (X + width > s32(SFontImage::Width))
        {
            Y += height + 1;
            X = 0;
        }
        if (Y + height + 1 > s32(SFontImage::MaxHeight))
            return false;
        position.set(X, Y);
        X += width;
        return true;
    }

private:
    s32 X = 0;
    s32 Y = 0;
};

// Gives 64 for 64, 128 for 65, and 1 for 0.
u32 powerOfTwoAtLeast(u32 value)
{
    u32 result = 1;
    while (result < value)
        result <<= 1;
    return result;
}

//! Copies a rendered glyph's coverage into the image, clipped to its cell.
void blitGlyph(const FT_Bitmap& bitmap, s32 left, s32 top, const core::recti& cell,
               std::vector<u32>& pixels)
{
    for (u32 row = 0; row < bitmap.rows; ++row)
    {
        const s32 y = top + s32(row);
        if (y < cell.UpperLeftCorner.Y || y >= cell.LowerRightCorner.Y)
            continue;
        // The pitch is signed in FreeType, so the row is cast to keep the product signed.
        const u8* source = bitmap.buffer + s32(row) * bitmap.pitch;
        for (u32 column = 0; column < bitmap.width; ++column)
        {
            const s32 x = left + s32(column);
            const u32 coverage = source[column];
            if (!coverage || x < cell.UpperLeftCorner.X || x >= cell.LowerRightCorner.X)
                continue;
            u32& pixel = pixels[size_t(y) * SFontImage::Width + size_t(x)];
            // A background pixel counts as not yet drawn, whatever its alpha. Coverage 128 there
            // gives 0x80FFFFFF, white with the coverage as alpha.
            const u32 drawn = pixel == SFontImage::Background ? 0 : pixel >> 24;
            pixel = (std::max(drawn, coverage) << 24) | 0x00FFFFFF;
        }
    }
}

//! Loads and renders one glyph in its face's synthesis; false when FreeType refuses it.
bool renderGlyph(SFace& face, FT_UInt index)
{
    if (fonts().FT_Load_Glyph(face.Face, index, FT_LOAD_DEFAULT) != 0)
        return false;
    // Emboldening changes the loaded outline, so it has to come before rendering.
    if (face.Embolden)
        fonts().FT_GlyphSlot_Embolden(face.Face->glyph);
    return fonts().FT_Render_Glyph(face.Face->glyph, FT_RENDER_MODE_NORMAL) == 0;
}

} // namespace

CFontRasterizer::CFontRasterizer() : Faces(std::make_unique<CFaces>()) {}

// Defined here because deleting CFaces needs its complete type, which the header does not have.
CFontRasterizer::~CFontRasterizer() = default;

bool CFontRasterizer::rasterize(const c8* family, u32 pixelSize, bool bold, bool italic,
                                SFontImage& image, core::stringc& error)
{
    image = SFontImage();
    if (!Faces->hasLibrary())
    {
        // An empty failure text means the libraries did load, so initializing FreeType is what
        // failed.
        const core::stringc& failure = CFontLibraryFunctions::getFailure();
        error = failure.empty()
                    ? core::stringc("FreeType could not be initialized")
                    : core::stringc("FreeType and fontconfig could not be loaded: ") + failure;
        return false;
    }
    // A line is at least an em high; past the image's height nothing could be laid out.
    if (pixelSize + 1 > SFontImage::MaxHeight)
    {
        error = "not even one glyph fits into the font image";
        return false;
    }
    if (pixelSize == 0 || !Faces->open(family, pixelSize, bold, italic))
    {
        error = "no font face could be opened for \"";
        error += family;
        error += "\"";
        return false;
    }

    // Every cell is as tall as the matched face's line, like a measured text extent.
    const FT_Size_Metrics& metrics = Faces->main()->Face->size->metrics;
    // The metrics are in 1/64 pixel, and adding 63 rounds up: an ascender of 832 gives 13, 833
    // gives 14. The descender is negative below the baseline, so it is negated first: -200 gives
    // 4.
    const s32 ascent = s32((metrics.ascender + 63) >> 6);
    const s32 cellHeight = std::max<s32>(1, ascent + s32((-metrics.descender + 63) >> 6));
    if (cellHeight + 1 > s32(SFontImage::MaxHeight))
    {
        error = "not even one glyph fits into the font image";
        return false;
    }

    // Starts at the largest height, since the height needed is known only after the last cell is
    // placed.
    image.Pixels.assign(size_t(SFontImage::Width) * SFontImage::MaxHeight, SFontImage::Background);
    CGlyphRows rows;
    for (u32 codePoint = SFontImage::FirstGlyph; codePoint <= SFontImage::LastGlyph; ++codePoint)
    {
        std::pair<SFace*, FT_UInt> glyph = Faces->find(codePoint);
        const bool rendered = renderGlyph(*glyph.first, glyph.second);
        // A face has a single glyph slot that its next load overwrites, so the glyph must be
        // copied out within this pass.
        const FT_GlyphSlot slot = glyph.first->Face->glyph;
        // Rounds to the nearest pixel: 500 / 64 gives 8. A glyph that fails to render still gets
        // an empty cell one pixel wide, so that cell i always belongs to code point FirstGlyph +
        // i.
        const s32 advance = rendered ? s32((slot->advance.x + 32) >> 6) : 0;
        core::position2di at;
        if (!rows.place(advance + 1, cellHeight, at))
            break;
        const core::recti cell(at, core::dimension2di(advance + 1, cellHeight));
        image.Cells.push_back(cell);
        // bitmap_top counts up from the baseline: with an ascent of 13 and a top of 10, drawing
        // starts 3 rows below the cell's upper edge.
        if (rendered)
            blitGlyph(slot->bitmap, at.X + slot->bitmap_left, at.Y + ascent - slot->bitmap_top,
                      cell, image.Pixels);
    }
    if (image.Cells.empty())
    {
        error = "not even one glyph fits into the font image";
        return false;
    }

    const core::recti& last = image.Cells.back();
    // The last cell is in the lowest row, and its marker lies in row LowerRightCorner.Y, hence the
    // + 1: a bottom edge of 63 needs 64 rows, one of 64 needs 65 and gets 128.
    image.Height = powerOfTwoAtLeast(u32(last.LowerRightCorner.Y + 1));
    image.Pixels.resize(size_t(SFontImage::Width) * image.Height);
    for (const core::recti& cell : image.Cells)
    {
        // This is the extra column added to the advance when the cell was placed.
        const s32 right = cell.LowerRightCorner.X - 1;
        image.Pixels[size_t(cell.UpperLeftCorner.Y) * SFontImage::Width + cell.UpperLeftCorner.X] =
            SFontImage::UpperLeftMarker;
        image.Pixels[size_t(cell.LowerRightCorner.Y) * SFontImage::Width + right] =
            SFontImage::LowerRightMarker;
    }
    // The font loader learns the two marker colours and the background from the first three
    // pixels, so they are set after everything else, over whatever the first cells put there.
    image.Pixels[0] = SFontImage::UpperLeftMarker;
    image.Pixels[1] = SFontImage::LowerRightMarker;
    image.Pixels[2] = SFontImage::Background;
    return true;
}

core::stringc CFontRasterizer::findFaceFile(const c8* family, bool bold, bool italic)
{
    return Faces->mainFile(family, bold, italic);
}

} // namespace platform
} // namespace irr
