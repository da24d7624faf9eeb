#include "net/CCurlFunctions.h"

#include "platform/SharedLibrary.h"

namespace irr
{
namespace net
{
namespace
{

// libcurl has kept this name through all its versions since 7.16.
const c8* const LibraryName = "libcurl.so.4";

} // namespace

bool CCurlFunctions::load(core::stringc& failure)
{
    void* const library = platform::openSharedLibrary(LibraryName, failure);
    if (!library)
        return false;
#define QS_CURL_RESOLVE(name)                                                                      \
    name = reinterpret_cast<decltype(name)>(                                                       \
        platform::findSharedLibrarySymbol(library, #name, failure));
    QS_CURL_FUNCTIONS(QS_CURL_RESOLVE)
#undef QS_CURL_RESOLVE
    return failure.empty();
}

} // namespace net
} // namespace irr
