/*
 * Drives an OpenXR headset: finds a runtime and a display, opens a session on the device's current
 * GLX context and hands over both eyes' images each frame. The steps build on each other: detect()
 * creates the instance and records the system and the eye sizes, attach() builds the session and
 * swapchains from them, and beginFrame() and endFrame() then enclose the drawing. Session changes
 * arrive as events that beginFrame() polls first, and they decide whether frames run. Once a
 * session is destroyed, Session is null, endFrame() does nothing and beginFrame() repeats the last
 * pose.
 */
#include "player/COpenXRHeadset.h"

#include "player/COpenXRFunctions.h"

#include "platform/OpenGLContext.h"
#include "platform/X11Window.h"

#include <GL/gl.h>
#include <GL/glx.h>

#define XR_USE_GRAPHICS_API_OPENGL
#define XR_USE_PLATFORM_XLIB
#include <openxr/openxr.h>
#include <openxr/openxr_platform.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace irr
{

namespace
{

const c8* const ApplicationName = "Quillstone player";
const c8* const OpenGLExtension = "XR_KHR_opengl_enable";
// Index 0 is the left eye and 1 the right, the order OpenXR fixes for primary stereo.
const u32 StereoViews = 2;
const XrViewConfigurationType Stereo = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
//! Irrlicht draws in plain 8-bit RGBA; an sRGB image would brighten it again.
const int64_t ColourFormat = GL_RGBA8;

XrInstance instanceOf(std::uint64_t handle)
{
    // Undoes the cast at the end of createInstance(), which stores the handle as an integer.
    return reinterpret_cast<XrInstance>(static_cast<std::uintptr_t>(handle));
}

//! An OpenXR structure with its type set and everything else zero.
template <typename T> T xrStruct(XrStructureType type)
{
    // Value initialisation also leaves next null, so the runtime finds no chained structure unless
    // the caller adds one.
    T value{};
    value.type = type;
    return value;
}

//! The loader's functions; called only once createInstance() has loaded them.
const COpenXRFunctions& xr()
{
    return *COpenXRFunctions::get();
}

core::stringc resultText(XrInstance instance, XrResult result)
{
    // xrResultToString needs an instance. Before one exists, or when the lookup fails, the text is
    // the bare number, such as -2.
    char text[XR_MAX_RESULT_STRING_SIZE] = {};
    if (!instance || XR_FAILED(xr().xrResultToString(instance, result, text)))
        return core::stringc(s32(result));
    return text;
}

//! Irrlicht's frame is OpenXR's with z mirrored: x right, y up, z forward.
core::vector3df toEngine(const XrVector3f& v)
{
    // OpenXR looks along -z, Irrlicht along +z: a point two metres ahead, (0, 0, -2), becomes (0,
    // 0, 2).
    return core::vector3df(v.x, v.y, -v.z);
}

//! The rotation of an OpenXR orientation, mirrored into Irrlicht's frame.
core::matrix4 toEngine(const XrQuaternionf& q)
{
    const f32 x = q.x, y = q.y, z = q.z, w = q.w;
    // Row r, column c of the rotation that turns column vectors.
    const f32 r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                         {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                         {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
    // The mirror is applied on both sides of the rotation. Entries with exactly one index of 2
    // change sign and the others stay, so the result is still a rotation and not a reflection.
    const f32 mirror[3] = {1, 1, -1};
    core::matrix4 m;
    // Irrlicht's rotateVect() takes the new x from elements 0, 4 and 8, so row 0, column 1 has to
    // land in element 4. The elements not written here keep the identity's values.
    for (u32 row = 0; row < 3; ++row)
        for (u32 column = 0; column < 3; ++column)
            m[column * 4 + row] = mirror[row] * mirror[column] * r[row][column];
    return m;
}

//! The head between two views: their mean orientation, and each eye from their midpoint.
SHeadsetPose poseOf(const XrView* views)
{
    XrQuaternionf a = views[0].pose.orientation, b = views[1].pose.orientation;
    // q and -q are the same rotation. Without this flip, two nearly equal orientations of opposite
    // sign would cancel out in the sum below.
    if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0)
        b = XrQuaternionf{-b.x, -b.y, -b.z, -b.w};
    XrQuaternionf mean{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    // Scaling the sum back to unit length gives the rotation halfway between the two. For unit
    // inputs the flip keeps the length at the square root of 2 or more, so the division is
    // defined.
    const f32 length =
        std::sqrt(mean.x * mean.x + mean.y * mean.y + mean.z * mean.z + mean.w * mean.w);
    mean = XrQuaternionf{mean.x / length, mean.y / length, mean.z / length, mean.w / length};
    SHeadsetPose pose;
    pose.Head = toEngine(mean);
    // The midpoint serves only to measure the eyes from; the head's place in the room does not
    // enter the pose.
    const core::vector3df centre =
        (toEngine(views[0].pose.position) + toEngine(views[1].pose.position)) / 2;
    for (u32 eye = 0; eye < StereoViews; ++eye)
    {
        core::vector3df offset = toEngine(views[eye].pose.position) - centre;
        // The offset is still in the axes of the tracking space. Turning it back by the head's
        // rotation puts it in the head's own axes, so eyes 0.064 apart stay near x = -0.032 and
        // 0.032 whichever way the head looks.
        pose.Head.inverseRotateVect(offset);
        pose.EyeOffset[eye] = offset;
        const XrFovf& fov = views[eye].fov;
        // OpenXR's down and left angles are normally negative. Negating them gives four positive
        // tangents, in the order up, down, left, right: a left angle of -45 degrees becomes 1.
        pose.Fov[eye] = SEyeFov{std::tan(fov.angleUp), std::tan(-fov.angleDown),
                                std::tan(-fov.angleLeft), std::tan(fov.angleRight)};
    }
    return pose;
}

} // namespace

// What exists from attach() until the session ends. The handles start null, so destroySession()
// can tell which ones a partly failed attach() had created.
struct COpenXRHeadset::SSession
{
    XrSession Handle = XR_NULL_HANDLE;
    XrSpace Space = XR_NULL_HANDLE;
    XrSwapchain Swapchains[StereoViews] = {};
    // The OpenGL textures of each eye's swapchain, indexed by the number that
    // xrAcquireSwapchainImage returns.
    std::vector<XrSwapchainImageOpenGLKHR> Images[StereoViews];
    XrEnvironmentBlendMode BlendMode = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
    // Set by a successful xrBeginSession and cleared when the session stops; beginFrame() asks for
    // frames only while it is true.
    bool Running = false;
    // True from a successful xrBeginFrame until endFrame(), so that each begun frame is ended once
    // and no other is.
    bool FrameBegun = false;
    // The answer of the last xrWaitFrame. Its predicted display time is used both to locate the
    // views and to end the frame, which keeps the two in agreement.
    XrFrameState Frame = xrStruct<XrFrameState>(XR_TYPE_FRAME_STATE);
    XrView Views[StereoViews] = {xrStruct<XrView>(XR_TYPE_VIEW), xrStruct<XrView>(XR_TYPE_VIEW)};
    bool ViewsLocated = false;
};

COpenXRHeadset::~COpenXRHeadset()
{
    // The session was created from the instance, so it has to go while the instance still exists.
    destroySession();
    if (Logger)
        Logger->drop();
    // Instance is non-zero only after the function table has loaded, so xr() can be used here.
    if (Instance)
        xr().xrDestroyInstance(instanceOf(Instance));
}

// Does its work once: after a success the first line returns. A failure leaves Instance zero, so
// the next detect() tries again. The loader's log setting is made before the library is opened and
// does not replace a value already in the environment.
bool COpenXRHeadset::createInstance()
{
    if (Instance)
        return true;
    // The player says in one line why there is no headset; the loader would say it in many.
    setenv("XR_LOADER_DEBUG", "none", 0);
    if (!COpenXRFunctions::get())
    {
        Failure = core::stringc("the OpenXR loader could not be loaded: ") +
                  COpenXRFunctions::getFailure();
        return false;
    }
    u32 count = 0;
    // A capacity of zero asks only for the count; a second call then fills an array of that size.
    // The views, blend modes, formats and images further down are read in the same way.
    if (XR_FAILED(xr().xrEnumerateInstanceExtensionProperties(nullptr, 0, &count, nullptr)))
    {
        Failure = "no OpenXR runtime is installed";
        return false;
    }
    // The runtime checks the type of each element it fills, so all of them are set before the
    // second call.
    std::vector<XrExtensionProperties> extensions(
        count, xrStruct<XrExtensionProperties>(XR_TYPE_EXTENSION_PROPERTIES));
    xr().xrEnumerateInstanceExtensionProperties(nullptr, count, &count, extensions.data());
    bool hasOpenGL = false;
    for (const XrExtensionProperties& extension : extensions)
        hasOpenGL = hasOpenGL || std::strcmp(extension.extensionName, OpenGLExtension) == 0;
    // The session is bound to an OpenGL context, which takes this extension. Asking for one the
    // runtime lacks would only make xrCreateInstance fail with a less telling result.
    if (!hasOpenGL)
    {
        Failure = "the OpenXR runtime does not draw with OpenGL";
        return false;
    }
    auto info = xrStruct<XrInstanceCreateInfo>(XR_TYPE_INSTANCE_CREATE_INFO);
    // Copies one character less than the array holds; the structure was zeroed, so the name stays
    // terminated even when cut.
    std::strncpy(info.applicationInfo.applicationName, ApplicationName,
                 XR_MAX_APPLICATION_NAME_SIZE - 1);
    info.applicationInfo.applicationVersion = 1;
    std::strncpy(info.applicationInfo.engineName, "Irrlicht", XR_MAX_ENGINE_NAME_SIZE - 1);
    info.applicationInfo.apiVersion = XR_CURRENT_API_VERSION;
    info.enabledExtensionCount = 1;
    info.enabledExtensionNames = &OpenGLExtension;
    XrInstance instance = XR_NULL_HANDLE;
    const XrResult result = xr().xrCreateInstance(&info, &instance);
    if (XR_FAILED(result))
    {
        Failure =
            core::stringc("the OpenXR runtime refused an instance: ") + resultText(nullptr, result);
        return false;
    }
    Instance = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(instance));
    return true;
}

// May be called repeatedly, as when the user connects the display and tries again: the instance is
// kept, while the system and the eye sizes are asked for anew.
IHeadsetBackend::EPresence COpenXRHeadset::detect()
{
    Failure = "";
    if (!createInstance())
        return EP_NONE;
    auto info = xrStruct<XrSystemGetInfo>(XR_TYPE_SYSTEM_GET_INFO);
    info.formFactor = XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY;
    XrSystemId system = XR_NULL_SYSTEM_ID;
    const XrResult result = xr().xrGetSystem(instanceOf(Instance), &info, &system);
    if (XR_FAILED(result))
    {
        Failure =
            core::stringc("no head-mounted display: ") + resultText(instanceOf(Instance), result);
        // This error means that the runtime supports headsets but has none available now, so
        // trying again can help. Other errors count as no headset at all.
        return result == XR_ERROR_FORM_FACTOR_UNAVAILABLE ? EP_NO_DISPLAY : EP_NONE;
    }
    System = system;
    u32 count = 0;
    xr().xrEnumerateViewConfigurationViews(instanceOf(Instance), system,
                                           XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, 0, &count,
                                           nullptr);
    std::vector<XrViewConfigurationView> views(
        count, xrStruct<XrViewConfigurationView>(XR_TYPE_VIEW_CONFIGURATION_VIEW));
    xr().xrEnumerateViewConfigurationViews(instanceOf(Instance), system,
                                           XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO, count, &count,
                                           views.data());
    // The code below reads views[0] and views[1], so fewer than two views must end here.
    if (count < StereoViews)
    {
        Failure = "the head-mounted display has no stereo views";
        return EP_NO_DISPLAY;
    }
    for (u32 eye = 0; eye < StereoViews; ++eye)
        Description.EyeTextureSize[eye] = core::dimension2du(views[eye].recommendedImageRectWidth,
                                                             views[eye].recommendedImageRectHeight);
    // The window mirrors both eyes side by side, as large as the desktop allows.
    Description.Resolution = mirrorWindowSize(
        core::dimension2du(
            Description.EyeTextureSize[0].Width + Description.EyeTextureSize[1].Width,
            core::max_(Description.EyeTextureSize[0].Height, Description.EyeTextureSize[1].Height)),
        platform::getDesktopResolution());
    // The runtime's compositor corrects for the lenses, so the eyes have to be handed over
    // undistorted.
    Description.RuntimeDistorts = true;
    // Until the runtime locates the views.
    for (u32 eye = 0; eye < StereoViews; ++eye)
        Pose.EyeOffset[eye] = core::vector3df((eye == 0 ? -0.5f : 0.5f) * Description.Ipd, 0, 0);
    return EP_READY;
}

core::dimension2du COpenXRHeadset::mirrorWindowSize(const core::dimension2du& eyes,
                                                    const core::dimension2du& desktop)
{
    // An unknown desktop size or an empty eye size leaves the size as it is, and keeps zero out of
    // the divisions.
    if (!desktop.Width || !desktop.Height || !eyes.Width || !eyes.Height)
        return eyes;
    // One factor for both directions keeps the aspect, and the limit of 1 means the window is
    // never enlarged. Eyes of 3840x1920 on a 1920x1080 desktop give min(0.5, 0.5625) = 0.5, a
    // window of 1920x960.
    const f64 scale = core::min_(
        1.0, core::min_(f64(desktop.Width) / eyes.Width, f64(desktop.Height) / eyes.Height));
    return core::dimension2du(u32(eyes.Width * scale), u32(eyes.Height * scale));
}

bool COpenXRHeadset::attach(IrrlichtDevice* device)
{
    if (!device || !Instance || !System)
    {
        Failure = "no head-mounted display was detected";
        return false;
    }
    if (Logger)
        Logger->drop();
    // The reference taken here keeps the logger alive for report() until the destructor drops it.
    Logger = device->getLogger();
    Logger->grab();
    if (createSession() && createSwapchains())
        return true;
    // Removes whatever part was built, so a failed attach() leaves Session null and the frame
    // calls idle.
    destroySession();
    report(core::stringc("OpenXR: ") + Failure);
    return false;
}

bool COpenXRHeadset::createSession()
{
    const XrInstance instance = instanceOf(Instance);
    // Keeps the reason for attach() to log and returns false, so that a failing step can end in
    // one statement.
    const auto refused = [this, instance](const c8* what, XrResult result)
    {
        Failure = core::stringc(what) + ": " + resultText(instance, result);
        return false;
    };
    platform::SGLXContext gl;
    // The session will be tied to the context current on the calling thread, so attach() has to
    // run where the device's context is current.
    if (!platform::getCurrentGLXContext(gl))
    {
        Failure = "the device has no current GLX context";
        return false;
    }
    // The runtime must be asked before a session is created on the context.
    PFN_xrGetOpenGLGraphicsRequirementsKHR getRequirements = nullptr;
    // This function belongs to an extension, so it is looked up through the instance instead of
    // among the loader's own symbols.
    XrResult result =
        xr().xrGetInstanceProcAddr(instance, "xrGetOpenGLGraphicsRequirementsKHR",
                                   reinterpret_cast<PFN_xrVoidFunction*>(&getRequirements));
    if (XR_FAILED(result))
        return refused("the runtime has no OpenGL requirements", result);
    auto requirements =
        xrStruct<XrGraphicsRequirementsOpenGLKHR>(XR_TYPE_GRAPHICS_REQUIREMENTS_OPENGL_KHR);
    result = getRequirements(instance, XrSystemId(System), &requirements);
    if (XR_FAILED(result))
        return refused("the runtime has no OpenGL requirements", result);
    // Both sides are packed versions with the major number in the highest bits, so a plain
    // comparison orders them: 3.3 is below 4.0, and 4.6 above 4.3.
    if (XR_MAKE_VERSION(gl.MajorVersion, gl.MinorVersion, 0) < requirements.minApiVersionSupported)
    {
        Failure = core::stringc("the runtime needs OpenGL ") +
                  core::stringc(XR_VERSION_MAJOR(requirements.minApiVersionSupported)) + "." +
                  core::stringc(XR_VERSION_MINOR(requirements.minApiVersionSupported)) +
                  ", the device has " + core::stringc(gl.MajorVersion) + "." +
                  core::stringc(gl.MinorVersion);
        return false;
    }

    auto binding =
        xrStruct<XrGraphicsBindingOpenGLXlibKHR>(XR_TYPE_GRAPHICS_BINDING_OPENGL_XLIB_KHR);
    binding.xDisplay = static_cast<Display*>(gl.Display);
    binding.visualid = gl.VisualId;
    binding.glxFBConfig = static_cast<GLXFBConfig>(gl.FBConfig);
    binding.glxDrawable = GLXDrawable(gl.Drawable);
    binding.glxContext = static_cast<GLXContext>(gl.Context);
    auto info = xrStruct<XrSessionCreateInfo>(XR_TYPE_SESSION_CREATE_INFO);
    // The binding travels in the next chain; from it the runtime learns with which GLX context to
    // share its images.
    info.next = &binding;
    info.systemId = XrSystemId(System);
    // Allocated before the call because the handle is written into it; if the call fails, attach()
    // frees it through destroySession().
    Session = new SSession();
    result = xr().xrCreateSession(instance, &info, &Session->Handle);
    if (XR_FAILED(result))
        return refused("the runtime refused a session", result);

    auto space = xrStruct<XrReferenceSpaceCreateInfo>(XR_TYPE_REFERENCE_SPACE_CREATE_INFO);
    // The local space has its origin near the head's starting position and its y axis up, so
    // looking straight ahead needs no further calibration.
    space.referenceSpaceType = XR_REFERENCE_SPACE_TYPE_LOCAL;
    // A quaternion of four zeros is no rotation and makes the pose invalid; w = 1 is the identity.
    space.poseInReferenceSpace.orientation.w = 1;
    result = xr().xrCreateReferenceSpace(Session->Handle, &space, &Session->Space);
    if (XR_FAILED(result))
        return refused("the runtime has no local space", result);

    u32 count = 0;
    xr().xrEnumerateEnvironmentBlendModes(instance, XrSystemId(System), Stereo, 0, &count, nullptr);
    std::vector<XrEnvironmentBlendMode> modes(count);
    xr().xrEnumerateEnvironmentBlendModes(instance, XrSystemId(System), Stereo, count, &count,
                                          modes.data());
    bool opaque = false;
    for (XrEnvironmentBlendMode mode : modes)
        opaque = opaque || mode == XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
    // Opaque is the default and stays when it is offered. A display without it, such as a
    // see-through one, gets the first mode of the list, which the runtime orders by preference.
    if (!opaque && !modes.empty())
        Session->BlendMode = modes[0];
    return true;
}

bool COpenXRHeadset::createSwapchains()
{
    u32 count = 0;
    XrResult result = xr().xrEnumerateSwapchainFormats(Session->Handle, 0, &count, nullptr);
    std::vector<int64_t> formats(count);
    if (XR_SUCCEEDED(result))
        result = xr().xrEnumerateSwapchainFormats(Session->Handle, count, &count, formats.data());
    if (XR_FAILED(result) || formats.empty())
    {
        Failure = "the runtime offers no swapchain formats";
        return false;
    }
    // The runtime lists its preferred format first, so that one is the fallback when ColourFormat
    // is not offered.
    int64_t format = formats[0];
    for (int64_t offered : formats)
        if (offered == ColourFormat)
            format = offered;
    for (u32 eye = 0; eye < StereoViews; ++eye)
    {
        auto info = xrStruct<XrSwapchainCreateInfo>(XR_TYPE_SWAPCHAIN_CREATE_INFO);
        // The eyes are copied in from the player's render target.
        info.usageFlags =
            XR_SWAPCHAIN_USAGE_COLOR_ATTACHMENT_BIT | XR_SWAPCHAIN_USAGE_TRANSFER_DST_BIT;
        info.format = format;
        info.sampleCount = 1;
        info.width = Description.EyeTextureSize[eye].Width;
        info.height = Description.EyeTextureSize[eye].Height;
        info.faceCount = info.arraySize = info.mipCount = 1;
        result = xr().xrCreateSwapchain(Session->Handle, &info, &Session->Swapchains[eye]);
        if (XR_SUCCEEDED(result))
            result = xr().xrEnumerateSwapchainImages(Session->Swapchains[eye], 0, &count, nullptr);
        std::vector<XrSwapchainImageOpenGLKHR>& images = Session->Images[eye];
        // Each graphics interface has its own image structure. The types set here tell the runtime
        // which one lies behind the base header pointer it is given below.
        images.assign(count,
                      xrStruct<XrSwapchainImageOpenGLKHR>(XR_TYPE_SWAPCHAIN_IMAGE_OPENGL_KHR));
        if (XR_SUCCEEDED(result))
            result = xr().xrEnumerateSwapchainImages(
                Session->Swapchains[eye], count, &count,
                reinterpret_cast<XrSwapchainImageBaseHeader*>(images.data()));
        // Swapchains made before the failure stay in Session, where attach() has them destroyed.
        if (XR_FAILED(result) || images.empty())
        {
            Failure = core::stringc("the runtime gave no swapchain: ") +
                      resultText(instanceOf(Instance), result);
            return false;
        }
    }
    return true;
}

// Does nothing without a session, so failed setups, events and the destructor can all call it. The
// swapchains and the space belong to the session and are destroyed before it.
void COpenXRHeadset::destroySession()
{
    if (!Session)
        return;
    for (XrSwapchain swapchain : Session->Swapchains)
        if (swapchain)
            xr().xrDestroySwapchain(swapchain);
    if (Session->Space)
        xr().xrDestroySpace(Session->Space);
    if (Session->Handle)
        xr().xrDestroySession(Session->Handle);
    delete Session;
    Session = nullptr;
}

void COpenXRHeadset::report(const core::stringc& line)
{
    // There is no logger before the first attach(); until then lines are dropped and only Failure
    // holds a reason.
    if (Logger)
        Logger->log(line.c_str(), ELL_WARNING);
}

void COpenXRHeadset::handleEvents()
{
    if (!Instance)
        return;
    auto event = xrStruct<XrEventDataBuffer>(XR_TYPE_EVENT_DATA_BUFFER);
    // An empty queue returns XR_EVENT_UNAVAILABLE, which is a success code too. Testing with
    // XR_SUCCEEDED would therefore keep the loop running.
    while (xr().xrPollEvent(instanceOf(Instance), &event) == XR_SUCCESS)
    {
        if (event.type == XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED)
            onSessionState(reinterpret_cast<const XrEventDataSessionStateChanged&>(event).state);
        else if (event.type == XR_TYPE_EVENT_DATA_INSTANCE_LOSS_PENDING && Session)
        {
            destroySession();
            report("The OpenXR runtime is going away; the eyes stay on the monitor");
        }
        // The last event has overwritten the buffer, and xrPollEvent expects its type and next to
        // be set again on entry.
        event = xrStruct<XrEventDataBuffer>(XR_TYPE_EVENT_DATA_BUFFER);
    }
}

void COpenXRHeadset::onSessionState(s32 state)
{
    // An earlier event of the same polling round may already have destroyed the session.
    if (!Session)
        return;
    XrResult result = XR_SUCCESS;
    switch (XrSessionState(state))
    {
    case XR_SESSION_STATE_READY:
    {
        // Frames may be waited for only after xrBeginSession has succeeded, so Running takes its
        // result.
        auto info = xrStruct<XrSessionBeginInfo>(XR_TYPE_SESSION_BEGIN_INFO);
        info.primaryViewConfigurationType = Stereo;
        result = xr().xrBeginSession(Session->Handle, &info);
        Session->Running = XR_SUCCEEDED(result);
        break;
    }
    case XR_SESSION_STATE_STOPPING:
        // Cleared whatever xrEndSession returns, so beginFrame() waits for no further frame of a
        // stopping session.
        Session->Running = false;
        result = xr().xrEndSession(Session->Handle);
        break;
    case XR_SESSION_STATE_EXITING:
        // The runtime or the user ended the session: the player ends with it.
        destroySession();
        ExitRequested = true;
        return;
    case XR_SESSION_STATE_LOSS_PENDING:
        // Unlike an exit, a lost display does not ask the player to end: it goes on with the last
        // pose, without a headset.
        destroySession();
        report("The head-mounted display was lost; the eyes stay on the monitor");
        return;
    // The other states need no call. Whether a frame is worth drawing comes with the frame itself,
    // in shouldRender.
    default:
        return;
    }
    if (XR_FAILED(result))
        report(core::stringc("OpenXR: the session did not change state: ") +
               resultText(instanceOf(Instance), result));
}

void COpenXRHeadset::beginFrame(SHeadsetPose& pose)
{
    handleEvents();
    if (Session && Session->Running)
    {
        auto wait = xrStruct<XrFrameWaitInfo>(XR_TYPE_FRAME_WAIT_INFO);
        auto begin = xrStruct<XrFrameBeginInfo>(XR_TYPE_FRAME_BEGIN_INFO);
        // Blocks until the runtime wants the next frame, so the headset's rate paces the player's
        // loop. It has to come before xrBeginFrame.
        XrResult result = xr().xrWaitFrame(Session->Handle, &wait, &Session->Frame);
        if (XR_SUCCEEDED(result))
            result = xr().xrBeginFrame(Session->Handle, &begin);
        Session->FrameBegun = XR_SUCCEEDED(result);
        // A frame the runtime does not want rendered is still begun and ended; only the locating
        // of the views is skipped.
        if (Session->FrameBegun && Session->Frame.shouldRender)
        {
            auto locate = xrStruct<XrViewLocateInfo>(XR_TYPE_VIEW_LOCATE_INFO);
            locate.viewConfigurationType = Stereo;
            // The views are predicted for the moment the frame will be seen, not for now, so the
            // picture lags less behind the head.
            locate.displayTime = Session->Frame.predictedDisplayTime;
            locate.space = Session->Space;
            auto state = xrStruct<XrViewState>(XR_TYPE_VIEW_STATE);
            u32 count = 0;
            result = xr().xrLocateViews(Session->Handle, &locate, &state, StereoViews, &count,
                                        Session->Views);
            // Without a valid orientation Pose keeps its last value, and endFrame() submits no
            // picture.
            Session->ViewsLocated = XR_SUCCEEDED(result) && count == StereoViews &&
                                    (state.viewStateFlags & XR_VIEW_STATE_ORIENTATION_VALID_BIT);
            if (Session->ViewsLocated)
                Pose = poseOf(Session->Views);
        }
        if (XR_FAILED(result))
            report(core::stringc("OpenXR: no frame: ") + resultText(instanceOf(Instance), result));
    }
    // Filled in on every path: without a running session or located views it is the last located
    // pose, or the one detect() prepared.
    pose = Pose;
}

void COpenXRHeadset::endFrame(const core::recti* eyeViewports, const core::dimension2du& targetSize)
{
    if (!Session || !Session->FrameBegun)
        return;
    // Cleared before anything can fail, so a second call for the same frame returns above.
    Session->FrameBegun = false;
    XrCompositionLayerProjectionView views[StereoViews];
    // Turns false at the first eye that fails, which also ends the loop. The frame is ended all
    // the same, because a begun frame must be.
    bool shown = Session->Frame.shouldRender && Session->ViewsLocated;
    for (u32 eye = 0; eye < StereoViews && shown; ++eye)
    {
        const core::dimension2du image = Description.EyeTextureSize[eye];
        const core::recti& viewport = eyeViewports[eye];
        // The smaller of both sizes, so that the copy neither reads beyond the viewport nor writes
        // beyond the image.
        const s32 width = core::min_(viewport.getWidth(), s32(image.Width));
        // The rectangle to copy is counted from the lowest row: in a target 1000 rows high, a
        // viewport whose lower edge is at 900 starts at row 100.
        const s32 height = core::min_(viewport.getHeight(), s32(image.Height));
        // The target's rows run bottom up in OpenGL.
        const s32 bottom = s32(targetSize.Height) - viewport.LowerRightCorner.Y;
        u32 index = 0;
        auto acquire = xrStruct<XrSwapchainImageAcquireInfo>(XR_TYPE_SWAPCHAIN_IMAGE_ACQUIRE_INFO);
        auto wait = xrStruct<XrSwapchainImageWaitInfo>(XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO);
        // The compositor may still be reading the image, so the wait has no time limit.
        wait.timeout = XR_INFINITE_DURATION;
        auto release = xrStruct<XrSwapchainImageReleaseInfo>(XR_TYPE_SWAPCHAIN_IMAGE_RELEASE_INFO);
        // The order is fixed: acquiring picks an image, waiting makes it writable and releasing
        // hands it over. xrEndFrame then uses the image released last in each swapchain.
        XrResult result = xr().xrAcquireSwapchainImage(Session->Swapchains[eye], &acquire, &index);
        if (XR_SUCCEEDED(result) && index < Session->Images[eye].size())
        {
            result = xr().xrWaitSwapchainImage(Session->Swapchains[eye], &wait);
            if (XR_SUCCEEDED(result))
                platform::copyFramebufferToTexture(Session->Images[eye][index].image,
                                                   core::recti(viewport.UpperLeftCorner.X, bottom,
                                                               viewport.UpperLeftCorner.X + width,
                                                               bottom + height));
            xr().xrReleaseSwapchainImage(Session->Swapchains[eye], &release);
        }
        shown = XR_SUCCEEDED(result);

        views[eye] =
            xrStruct<XrCompositionLayerProjectionView>(XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW);
        // The located pose and field of view go back with the picture, so the compositor can
        // adjust it to where the head is when it is shown.
        views[eye].pose = Session->Views[eye].pose;
        views[eye].fov = Session->Views[eye].fov;
        views[eye].subImage.swapchain = Session->Swapchains[eye];
        // The offset stays zero. The extent is the copied size, so a part of the image that was
        // not written is not shown.
        views[eye].subImage.imageRect.extent = XrExtent2Di{width, height};
    }
    auto layer = xrStruct<XrCompositionLayerProjection>(XR_TYPE_COMPOSITION_LAYER_PROJECTION);
    layer.space = Session->Space;
    layer.viewCount = StereoViews;
    layer.views = views;
    const XrCompositionLayerBaseHeader* layers[] = {
        reinterpret_cast<const XrCompositionLayerBaseHeader*>(&layer)};
    auto end = xrStruct<XrFrameEndInfo>(XR_TYPE_FRAME_END_INFO);
    end.displayTime = Session->Frame.predictedDisplayTime;
    end.environmentBlendMode = Session->BlendMode;
    // After a failure views may be only partly filled; a count of zero keeps the runtime from
    // reading it, and the frame ends without a picture.
    end.layerCount = shown ? 1 : 0;
    end.layers = layers;
    const XrResult result = xr().xrEndFrame(Session->Handle, &end);
    if (XR_FAILED(result))
        report(core::stringc("OpenXR: the frame was not shown: ") +
               resultText(instanceOf(Instance), result));
}

} // namespace irr
