#include "sound/COpenALFunctions.h"

#include "platform/SharedLibrary.h"

namespace irr
{
namespace sound
{
namespace
{

//! OpenAL Soft, under the name of the OpenAL 1.1 interface the headers describe.
const c8* const LibraryName = "libopenal.so.1";

} // namespace

bool COpenALFunctions::load(core::stringc& failure)
{
    void* const library = platform::openSharedLibrary(LibraryName, failure);
#define QS_OPENAL_RESOLVE(name)                                                                    \
    name = reinterpret_cast<decltype(name)>(                                                       \
        platform::findSharedLibrarySymbol(library, #name, failure));
    QS_OPENAL_FUNCTIONS(QS_OPENAL_RESOLVE)
#undef QS_OPENAL_RESOLVE
    return failure.empty();
}

} // namespace sound
} // namespace irr
