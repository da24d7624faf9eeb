/*
 * Wraps dlopen and dlsym so that several calls can share one failure string, which keeps the first
 * error.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace irr
{
namespace platform
{

void* openSharedLibrary(const c8* name, core::stringc& failure)
{
    // RTLD_NOW makes unresolved functions fail here instead of at their first call.
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle && failure.empty())
        failure = dlerror();
    return handle;
}

void* findSharedLibrarySymbol(void* library, const c8* name, core::stringc& failure)
{
    void* symbol = library ? dlsym(library, name) : nullptr;
    if (library && !symbol && failure.empty())
        failure = core::stringc(name) + " is missing";
    return symbol;
}

} // namespace platform
} // namespace irr
