/*
 * Opens the OpenXR loader library and looks up each function of the header's list into the member
 * of the same name, succeeding only while no failure text has been written.
 */
#include "player/COpenXRFunctions.h"

#include "platform/SharedLibrary.h"

namespace irr
{
namespace
{

//! The loader of the OpenXR 1 interface the header describes.
const c8* const LoaderName = "libopenxr_loader.so.1";

} // namespace

bool COpenXRFunctions::load(core::stringc& failure)
{
    void* const loader = platform::openSharedLibrary(LoaderName, failure);
#define QS_OPENXR_RESOLVE(name)                                                                    \
    name = reinterpret_cast<PFN_##name>(platform::findSharedLibrarySymbol(loader, #name, failure));
    QS_OPENXR_FUNCTIONS(QS_OPENXR_RESOLVE)
#undef QS_OPENXR_RESOLVE
    return failure.empty();
}

} // namespace irr
