/*
 * Opens the two font libraries and fills the function table from them, succeeding only when the
 * failure text is still empty at the end.
 */
#include "platform/CFontLibraryFunctions.h"

#include "platform/SharedLibrary.h"

namespace irr
{
namespace platform
{
namespace
{

// The names the libraries the headers describe are installed under.
const c8* const FreetypeName = "libfreetype.so.6";
const c8* const FontconfigName = "libfontconfig.so.1";

} // namespace

bool CFontLibraryFunctions::load(core::stringc& failure)
{
    void* const freetype = openSharedLibrary(FreetypeName, failure);
    void* const fontconfig = openSharedLibrary(FontconfigName, failure);
// The list's first argument, freetype or fontconfig, picks the local handle of that name, so these
// variables cannot be renamed alone.
#define QS_FONT_LIBRARY_RESOLVE(library, name)                                                     \
    name = reinterpret_cast<decltype(name)>(findSharedLibrarySymbol(library, #name, failure));
    QS_FONT_LIBRARY_FUNCTIONS(QS_FONT_LIBRARY_RESOLVE)
#undef QS_FONT_LIBRARY_RESOLVE
    return failure.empty();
}

} // namespace platform
} // namespace irr
