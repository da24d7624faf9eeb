#include "player/COpenXRHeadset.h"

#include <openxr/openxr.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace irr
{

namespace
{

const c8* const ApplicationName = "Quillstone player";
const c8* const OpenGLExtension = "XR_KHR_opengl_enable";
const u32 StereoViews = 2;

XrInstance instanceOf(std::uint64_t handle)
{
    return reinterpret_cast<XrInstance>(static_cast<std::uintptr_t>(handle));
}

//! An OpenXR structure with its type set and everything else zero.
template <typename T> T xrStruct(XrStructureType type)
{
    T value{};
    value.type = type;
    return value;
}

core::stringc resultText(XrInstance instance, XrResult result)
{
    char text[XR_MAX_RESULT_STRING_SIZE] = {};
    if (!instance || XR_FAILED(xrResultToString(instance, result, text)))
        return core::stringc(s32(result));
    return text;
}

} // namespace

COpenXRHeadset::~COpenXRHeadset()
{
    if (Instance)
        xrDestroyInstance(instanceOf(Instance));
}

bool COpenXRHeadset::createInstance()
{
    if (Instance)
        return true;
    // The player says in one line why there is no headset; the loader would say it in many.
    setenv("XR_LOADER_DEBUG", "none", 0);
    u32 count = 0;
    if (XR_FAILED(xrEnumerateInstanceExtensionProperties(nullptr, 0, &count, nullptr)))
    {
        Failure = "no OpenXR runtime is installed";
        return false;
    }
    std::vector<XrExtensionProperties> extensions(
        count, xrStruct<XrExtensionProperties>(XR_TYPE_EXTENSION_PROPERTIES));
    xrEnumerateInstanceExtensionProperties(nullptr, count, &count, extensions.data());
    bool hasOpenGL = false;
    for (const XrExtensionProperties& extension : extensions)
        hasOpenGL = hasOpenGL || std::strcmp(extension.extensionName, OpenGLExtension) == 0;
    if (!hasOpenGL)
    {
        Failure = "the OpenXR runtime does not draw with OpenGL";
        return false;
    }
    auto info = xrStruct<XrInstanceCreateInfo>(XR_TYPE_INSTANCE_CREATE_INFO);
    std::strncpy(info.applicationInfo.applicationName, ApplicationName,
                 XR_MAX_APPLICATION_NAME_SIZE - 1);
    info.applicationInfo.applicationVersion = 1;
    std::strncpy(info.applicationInfo.engineName, "Irrlicht", XR_MAX_ENGINE_NAME_SIZE - 1);
    info.applicationInfo.apiVersion = XR_CURRENT_API_VERSION;
    info.enabledExtensionCount = 1;
    info.enabledExtensionNames = &OpenGLExtension;
    XrInstance instance = XR_NULL_HANDLE;
    const XrResult result = xrCreateInstance(&info, &instance);
    if (XR_FAILED(result))
    {
        Failure =
            core::stringc("the OpenXR runtime refused an instance: ") + resultText(nullptr, result);
        return false;
    }
    Instance = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(instance));
    return true;
}

IHeadsetBackend::EPresence COpenXRHeadset::detect()
{
    Failure = "";
    if (!createInstance())
        return EP_NONE;
    auto info = xrStruct<XrSystemGetInfo>(XR_TYPE_SYSTEM_GET_INFO);
    info.formFactor = XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY;
    XrSystemId system = XR_NULL_SYSTEM_ID;
    const XrResult result = xrGetSystem(instanceOf(Instance), &info, &system);
    if (XR_FAILED(result))
    {
        Failure =
            core::stringc("no head-mounted display: ") + resultText(instanceOf(Instance), result);
        return result == XR_ERROR_FORM_FACTOR_UNAVAILABLE ? EP_NO_DISPLAY : EP_NONE;
    }
    System = system;
    u32 count = 0;
    xrEnumerateViewConfigurationViews(instanceOf(Instance), system,
                                      XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, 0, &count,
                                      nullptr);
    std::vector<XrViewConfigurationView> views(
        count, xrStruct<XrViewConfigurationView>(XR_TYPE_VIEW_CONFIGURATION_VIEW));
    xrEnumerateViewConfigurationViews(instanceOf(Instance), system,
                                      XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, count, &count,
                                      views.data());
    if (count < StereoViews)
    {
        Failure = "the head-mounted display has no stereo views";
        return EP_NO_DISPLAY;
    }
    for (u32 eye = 0; eye < StereoViews; ++eye)
        Description.EyeTextureSize[eye] = core::dimension2du(views[eye].recommendedImageRectWidth,
                                                             views[eye].recommendedImageRectHeight);
    // The window mirrors both eyes side by side.
    Description.Resolution = core::dimension2du(Description.EyeTextureSize[0].Width +
                                                    Description.EyeTextureSize[1].Width,
                                                Description.EyeTextureSize[0].Height);
    Description.RuntimeDistorts = true;
    return EP_READY;
}

bool COpenXRHeadset::attach(IrrlichtDevice* device)
{
    Failure = "drawing into OpenXR swapchains is not supported yet";
    return false;
}

} // namespace irr
