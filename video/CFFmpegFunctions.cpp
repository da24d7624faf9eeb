#include "video/CFFmpegFunctions.h"

#include <dlfcn.h>

namespace irr
{
namespace video
{
namespace
{

// The names the libraries the headers describe are installed under.
#define QS_FFMPEG_SONAME(library, major) "lib" #library ".so." AV_STRINGIFY(major)
const c8* const AvutilName = QS_FFMPEG_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR);
const c8* const SwresampleName = QS_FFMPEG_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR);
const c8* const SwscaleName = QS_FFMPEG_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR);
const c8* const AvcodecName = QS_FFMPEG_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR);
const c8* const AvformatName = QS_FFMPEG_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR);
#undef QS_FFMPEG_SONAME

//! Loads a library for good: the functions are used until the process ends.
void* openLibrary(const c8* name, core::stringc& failure)
{
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle && failure.empty())
        failure = dlerror();
    return handle;
}

//! The symbol's address in library, or null (and failure says which) when it lacks it.
void* findSymbol(void* library, const c8* name, core::stringc& failure)
{
    void* symbol = library ? dlsym(library, name) : nullptr;
    if (library && !symbol && failure.empty())
        failure = core::stringc(name) + " is missing";
    return symbol;
}

core::stringc Failure;

} // namespace

bool CFFmpegFunctions::load(core::stringc& failure)
{
    void* const avutil = openLibrary(AvutilName, failure);
    void* const swresample = openLibrary(SwresampleName, failure);
    void* const swscale = openLibrary(SwscaleName, failure);
    void* const avcodec = openLibrary(AvcodecName, failure);
    void* const avformat = openLibrary(AvformatName, failure);
#define QS_FFMPEG_RESOLVE(library, name)                                                           \
    name = reinterpret_cast<decltype(name)>(findSymbol(library, #name, failure));
    QS_FFMPEG_FUNCTIONS(QS_FFMPEG_RESOLVE)
#undef QS_FFMPEG_RESOLVE
    return failure.empty();
}

const CFFmpegFunctions* CFFmpegFunctions::get()
{
    static CFFmpegFunctions functions;
    static const bool loaded = functions.load(Failure);
    return loaded ? &functions : nullptr;
}

const core::stringc& CFFmpegFunctions::getFailure()
{
    get();
    return Failure;
}

} // namespace video
} // namespace irr
