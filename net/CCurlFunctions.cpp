#include "net/CCurlFunctions.h"

#include <dlfcn.h>

namespace irr
{
namespace net
{
namespace
{

// libcurl has kept this name through all its versions since 7.16.
const c8* const LibraryName = "libcurl.so.4";

core::stringc Failure;

} // namespace

bool CCurlFunctions::load(core::stringc& failure)
{
    // Loaded for good: the functions are used until the process ends.
    void* const library = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library)
    {
        failure = dlerror();
        return false;
    }
#define QS_CURL_RESOLVE(name)                                                                      \
    if (!(name = reinterpret_cast<decltype(name)>(dlsym(library, #name))) && failure.empty())      \
        failure = core::stringc(#name) + " is missing";
    QS_CURL_FUNCTIONS(QS_CURL_RESOLVE)
#undef QS_CURL_RESOLVE
    return failure.empty();
}

const CCurlFunctions* CCurlFunctions::get()
{
    static CCurlFunctions functions;
    static const bool loaded = functions.load(Failure);
    return loaded ? &functions : nullptr;
}

const core::stringc& CCurlFunctions::getFailure()
{
    get();
    return Failure;
}

} // namespace net
} // namespace irr
