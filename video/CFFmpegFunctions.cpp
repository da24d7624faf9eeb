/*
 * Opens the five FFmpeg shared libraries at run time and fills the table's function pointers from
 * them. The list in the header drives the lookups, and the failure text both carries the reason
 * and decides the result.
 */
#include "video/CFFmpegFunctions.h"

#include "platform/SharedLibrary.h"

namespace irr
{
namespace video
{
namespace
{

// The names the libraries the headers describe are installed under.
#define QS_FFMPEG_SONAME(library, major) "lib" #library ".so." AV_STRINGIFY(major)
// With a major version of 59 this reads "libavutil.so.59". The major comes from the headers
// compiled against, because the reader touches FFmpeg's structures directly and their layout may
// change between majors.
const c8* const AvutilName = QS_FFMPEG_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR);
const c8* const SwresampleName = QS_FFMPEG_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR);
const c8* const SwscaleName = QS_FFMPEG_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR);
const c8* const AvcodecName = QS_FFMPEG_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR);
const c8* const AvformatName = QS_FFMPEG_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR);
#undef QS_FFMPEG_SONAME

} // namespace

// No step returns early. Success is judged at the end by failure still being empty, so it has to
// come in empty.
bool CFFmpegFunctions::load(core::stringc& failure)
{
    void* const avutil = platform::openSharedLibrary(AvutilName, failure);
    void* const swresample = platform::openSharedLibrary(SwresampleName, failure);
    void* const swscale = platform::openSharedLibrary(SwscaleName, failure);
    void* const avcodec = platform::openSharedLibrary(AvcodecName, failure);
    void* const avformat = platform::openSharedLibrary(AvformatName, failure);
#define QS_FFMPEG_RESOLVE(library, name)                                                           \
    name = reinterpret_cast<decltype(name)>(                                                       \
        platform::findSharedLibrarySymbol(library, #name, failure));
    QS_FFMPEG_FUNCTIONS(QS_FFMPEG_RESOLVE)
#undef QS_FFMPEG_RESOLVE
    return failure.empty();
}

} // namespace video
} // namespace irr
