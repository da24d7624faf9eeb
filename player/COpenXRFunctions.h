/*
 * Keeps one list of OpenXR function names and expands it twice: here into a typed null pointer for
 * each name, and in load() into the lookup that fills it. The member, its PFN_ type and the symbol
 * searched for are all spelled from that one name, so a new function needs only a new line in the
 * list. The headset reaches the table through get() and tests that for null before its first call.
 */
#pragma once

#include <openxr/openxr.h>

#include "platform/CLoadedFunctionTable.h"

#include <irrlicht.h>

// The OpenXR loader's functions the headset calls.
#define QS_OPENXR_FUNCTIONS(X)                                                                     \
    X(xrAcquireSwapchainImage)                                                                     \
    X(xrBeginFrame)                                                                                \
    X(xrBeginSession)                                                                              \
    X(xrCreateInstance)                                                                            \
    X(xrCreateReferenceSpace)                                                                      \
    X(xrCreateSession)                                                                             \
    X(xrCreateSwapchain)                                                                           \
    X(xrDestroyInstance)                                                                           \
    X(xrDestroySession)                                                                            \
    X(xrDestroySpace)                                                                              \
    X(xrDestroySwapchain)                                                                          \
    X(xrEndFrame)                                                                                  \
    X(xrEndSession)                                                                                \
    X(xrEnumerateEnvironmentBlendModes)                                                            \
    X(xrEnumerateInstanceExtensionProperties)                                                      \
    X(xrEnumerateSwapchainFormats)                                                                 \
    X(xrEnumerateSwapchainImages)                                                                  \
    X(xrEnumerateViewConfigurationViews)                                                           \
    X(xrGetInstanceProcAddr)                                                                       \
    X(xrGetSystem)                                                                                 \
    X(xrLocateViews)                                                                               \
    X(xrPollEvent)                                                                                 \
    X(xrReleaseSwapchainImage)                                                                     \
    X(xrResultToString)                                                                            \
    X(xrWaitFrame)                                                                                 \
    X(xrWaitSwapchainImage)

namespace irr
{

//! The OpenXR loader's functions, from the loader library loaded when a headset is first
//! looked for: most runs never ask for one, and the loader brings its JSON library along.
class COpenXRFunctions : public platform::CLoadedFunctionTable<COpenXRFunctions>
{
public:
// The member is named like the function, so a call through the table reads like a direct one:
// xrWaitFrame expands to PFN_xrWaitFrame xrWaitFrame = nullptr.
#define QS_OPENXR_POINTER(name) PFN_##name name = nullptr;
    QS_OPENXR_FUNCTIONS(QS_OPENXR_POINTER)
#undef QS_OPENXR_POINTER

private:
    // load() is private, so the base template can reach it only as a friend.
    friend class platform::CLoadedFunctionTable<COpenXRFunctions>;
    // Expects failure to come in empty: the result is just whether it is still empty after the
    // library and all symbols were looked up, so text already in it would count as a failure.
    bool load(core::stringc& failure);
};

} // namespace irr
