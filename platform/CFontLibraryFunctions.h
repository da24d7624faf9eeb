/*
 * Lists the FreeType and fontconfig functions the font code calls and declares a table with one
 * pointer for each. The list is expanded twice, here to declare the members and in load() to look
 * each symbol up under the same name, so a function added to the list gets both its pointer and
 * its lookup. Callers reach the table through the base class's get(), which runs load() once and
 * returns null when that failed, so the result must be checked before a pointer is called.
 */
#pragma once

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include "platform/CLoadedFunctionTable.h"

#include <irrlicht.h>

// The FreeType and fontconfig functions the font rasterizer calls, each with its library.
#define QS_FONT_LIBRARY_FUNCTIONS(X)                                                               \
    X(freetype, FT_Done_Face)                                                                      \
    X(freetype, FT_Done_FreeType)                                                                  \
    X(freetype, FT_Get_Char_Index)                                                                 \
    X(freetype, FT_GlyphSlot_Embolden)                                                             \
    X(freetype, FT_Init_FreeType)                                                                  \
    X(freetype, FT_Load_Glyph)                                                                     \
    X(freetype, FT_New_Face)                                                                       \
    X(freetype, FT_Render_Glyph)                                                                   \
    X(freetype, FT_Set_Pixel_Sizes)                                                                \
    X(freetype, FT_Set_Transform)                                                                  \
    X(fontconfig, FcCharSetHasChar)                                                                \
    X(fontconfig, FcConfigSubstitute)                                                              \
    X(fontconfig, FcDefaultSubstitute)                                                             \
    X(fontconfig, FcFontMatch)                                                                     \
    X(fontconfig, FcFontRenderPrepare)                                                             \
    X(fontconfig, FcFontSetDestroy)                                                                \
    X(fontconfig, FcFontSort)                                                                      \
    X(fontconfig, FcPatternAddDouble)                                                              \
    X(fontconfig, FcPatternAddInteger)                                                             \
    X(fontconfig, FcPatternAddString)                                                              \
    X(fontconfig, FcPatternCreate)                                                                 \
    X(fontconfig, FcPatternDestroy)                                                                \
    X(fontconfig, FcPatternGetBool)                                                                \
    X(fontconfig, FcPatternGetCharSet)                                                             \
    X(fontconfig, FcPatternGetInteger)                                                             \
    X(fontconfig, FcPatternGetMatrix)                                                              \
    X(fontconfig, FcPatternGetString)

namespace irr
{
namespace platform
{

//! The functions of FreeType and fontconfig, from the libraries loaded when the first font
//! is drawn: documents without text never map them and the libraries behind them.
class CFontLibraryFunctions : public CLoadedFunctionTable<CFontLibraryFunctions>
{
public:
// Takes the pointer's type from the library's header. The operand of decltype is not evaluated, so
// this makes no link-time reference to the function. The leading :: is needed because the member
// has the same name as the global function: FT_Done_Face becomes decltype(&::FT_Done_Face)
// FT_Done_Face = nullptr. The library argument plays no part here.
#define QS_FONT_LIBRARY_POINTER(library, name) decltype(&::name) name = nullptr;
    QS_FONT_LIBRARY_FUNCTIONS(QS_FONT_LIBRARY_POINTER)
#undef QS_FONT_LIBRARY_POINTER

private:
    // The base class's get() calls load(), which is private so that nobody else fills the shared
    // table again.
    friend class CLoadedFunctionTable<CFontLibraryFunctions>;
    // Success is judged by failure being empty at the end, so it must be empty on entry; get()
    // passes a static string that starts out so.
    bool load(core::stringc& failure);
};

} // namespace platform
} // namespace irr
