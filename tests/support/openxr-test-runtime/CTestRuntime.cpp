// An OpenXR runtime for the tests, loaded by the system's OpenXR loader through a manifest
// named by XR_RUNTIME_JSON. It has one head-mounted system with two views of a fixed size
// and fixed poses, hands out GL textures on the caller's context as swapchain images and,
// on each xrEndFrame, saves what was submitted for each eye.
//
// Environment:
//   QS_XR_TEST_OUTPUT      folder for eye0.tga and eye1.tga (the last frame submitted) and
//                          trace.txt (the session's life, one call or event a line)
//   QS_XR_TEST_HEAD_YAW    the head's yaw in degrees, positive to the left (about +y)
//   QS_XR_TEST_STOP_AFTER  frames after which the runtime asks the session to stop and exit
//   QS_XR_TEST_LOSE_AFTER  frames after which the runtime says the session will be lost
//   QS_XR_TEST_MIN_GL      the lowest OpenGL major version the runtime draws with (1)

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#define XR_NO_PROTOTYPES
#define XR_USE_GRAPHICS_API_OPENGL
#define XR_USE_PLATFORM_XLIB
#include <openxr/openxr.h>
#include <openxr/openxr_platform.h>
#include <openxr/openxr_reflection.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// What the loader and the runtime hand each other (the loader's runtime interface).
enum ELoaderInterfaceStruct
{
    // These values have to equal the loader's own, as the negotiation at the end compares them
    // with what the loader filled in.
    LoaderInfoStruct = 1,
    RuntimeRequestStruct = 3
};
const uint32_t LoaderInfoStructVersion = 1;
const uint32_t RuntimeInfoStructVersion = 1;
const uint32_t LoaderRuntimeInterfaceVersion = 1;

// Filled by the loader. The field order and types must match the loader's layout, since the memory
// is shared as it is; the negotiation compares StructSize with sizeof to catch a mismatch.
struct SNegotiateLoaderInfo
{
    ELoaderInterfaceStruct StructType;
    uint32_t StructVersion;
    size_t StructSize;
    uint32_t MinInterfaceVersion;
    uint32_t MaxInterfaceVersion;
    XrVersion MinApiVersion;
    XrVersion MaxApiVersion;
};

// The loader sets the first three fields before the call; the negotiation checks them and fills in
// the last three.
struct SNegotiateRuntimeRequest
{
    ELoaderInterfaceStruct StructType;
    uint32_t StructVersion;
    size_t StructSize;
    uint32_t RuntimeInterfaceVersion;
    XrVersion RuntimeApiVersion;
    PFN_xrGetInstanceProcAddr GetInstanceProcAddr;
};

const char* const OpenGLExtension = XR_KHR_OPENGL_ENABLE_EXTENSION_NAME;
// Must not be 0, which is XR_NULL_SYSTEM_ID in OpenXR.
const XrSystemId HeadsetSystem = 1;
const uint32_t EyeWidth = 400;
const uint32_t EyeHeight = 300;
// Both the limit reported with the views and the one createSwapchain enforces, so a caller that
// keeps to the reported maximum is not refused for its size.
const uint32_t MaxImageSize = 4096;
const uint32_t ImagesPerSwapchain = 3;
// Square pixels: the tangents are as wide and high as the image.
const float TanHalfWidth = 1.0f;
// Tied to the eye size: 2 * 1.0 / 400 and 2 * 0.75 / 300 both give 0.005 per pixel. Changing
// EyeWidth or EyeHeight alone would stretch the picture.
const float TanHalfHeight = 0.75f;
// In metres, OpenXR's unit of length; locateViews puts each eye half of it, 0.032, from the head's
// centre.
const float Ipd = 0.064f;
// In nanoseconds, as XrTime counts, which makes about 90 frames a second.
const XrTime FrameInterval = 11111111;
// The order is what a caller sees as the runtime's preference, sRGB first.
// enumerateSwapchainFormats and createSwapchain both count on exactly two entries.
const int64_t Formats[] = {0x8C43 /* GL_SRGB8_ALPHA8 */, 0x8058 /* GL_RGBA8 */};

// A ring of textures and the place of one image in the cycle of acquire, wait and release. The
// object's address is the XrSwapchain handle.
struct SSwapchain
{
    uint32_t Width = 0;
    uint32_t Height = 0;
    GLuint Textures[ImagesPerSwapchain] = {};
    // Index of the texture the next acquire hands out; it runs 0, 1, 2 and then 0 again.
    uint32_t Next = 0;
    // Index of the image the caller holds now, or -1 when it holds none.
    int Acquired = -1;
    // Whether the acquired image has been waited for; each acquire clears it, so an earlier wait
    // does not count for a later image.
    bool Waited = false;
    // Index of the image released last, or -1 before the first release. This is the one endFrame
    // saves.
    int Released = -1;
};

// Allocated by createReferenceSpace and freed by destroySpace; its address is the XrSpace handle.
struct SSpace
{
    XrReferenceSpaceType Type;
};

// The session's life and its frame loop. State follows the events queued by queueState, while
// Running follows xrBeginSession and xrEndSession, so a session can be stopping and still running.
struct SSession
{
    XrSessionState State = XR_SESSION_STATE_UNKNOWN;
    bool Running = false;
    // Set by waitFrame and used up by beginFrame, so that each begin needs a wait of its own.
    bool FrameWaited = false;
    // Set by beginFrame and used up by endFrame.
    bool FrameBegun = false;
    // The runtime's made-up clock: it starts at 0 and moves by one FrameInterval with each
    // waitFrame, independent of real time.
    XrTime PredictedTime = 0;
    // Counts frames that passed the checks in endFrame; StopAfter and LoseAfter are compared with
    // it.
    uint64_t FramesEnded = 0;
};

// The settings read from the environment when the instance is created, the single session and the
// events waiting to be polled.
struct SInstance
{
    // When empty, neither the trace nor the pictures are written.
    std::string Output;
    float HeadYaw = 0;
    // Here and in LoseAfter, 0 means never: the frame count is raised before it is compared, so it
    // is at least 1 by then.
    uint64_t StopAfter = 0;
    uint64_t LoseAfter = 0;
    uint16_t MinGLMajor = 1;
    // Set once the graphics requirements have been asked for; createSession refuses to go on
    // before that, as OpenXR demands.
    bool RequirementsAsked = false;
    // Owned; created by createSession, deleted and set back to null by destroySession.
    SSession* Session = nullptr;
    // Oldest first: queueState appends and pollEvent takes from the front, so the caller sees the
    // states in the order they were entered.
    std::deque<XrEventDataSessionStateChanged> Events;
};

// The one instance; the loader creates at most one per process here.
SInstance* TheInstance = nullptr;

// Turns an object's address into its OpenXR handle. The calls that receive the handle cast or
// compare it back, so an object must stay where it was allocated for as long as its handle is
// used.
template <typename H, typename T> H handleOf(T* object)
{
    return reinterpret_cast<H>(object);
}

// Needs a living instance for the folder, so createInstance traces after allocating and
// destroyInstance before deleting.
void trace(const std::string& line)
{
    if (!TheInstance || TheInstance->Output.empty())
        return;
    // Opening and closing the file for each line puts it on disk at once, so the trace survives a
    // crash of the program under test. Appending also means lines of an earlier run in the same
    // folder stay.
    std::ofstream(TheInstance->Output + "/trace.txt", std::ios::app) << line << "\n";
}

// Traces a misuse of the API and passes its result through, so that a call can refuse and leave
// the reason in the trace with a single return. Refusals that return a code directly leave no
// line.
XrResult fail(const std::string& why, XrResult result = XR_ERROR_VALIDATION_FAILURE)
{
    trace("error " + why);
    return result;
}

// False for a null handle as well, because without an instance the first test already fails.
bool validInstance(XrInstance instance)
{
    return TheInstance && handleOf<XrInstance>(TheInstance) == instance;
}

// Returns null unless the handle is that of the living session. A null handle while there is no
// session compares equal, but then the returned pointer is null too.
SSession* sessionOf(XrSession session)
{
    return TheInstance && handleOf<XrSession>(TheInstance->Session) == session
               ? TheInstance->Session
               : nullptr;
}

// Enters the state at once and queues the event that tells of it. The runtime's own checks
// therefore see the new state before the caller has polled; after several calls in a row State is
// the last one, while the events still list them all.
void queueState(SSession* session, XrSessionState state)
{
    session->State = state;
    XrEventDataSessionStateChanged event{
        XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED, nullptr, {}, {}, {}};
    event.session = handleOf<XrSession>(session);
    event.state = state;
    // 0 until the first waitFrame, as the clock has not moved yet.
    event.time = session->PredictedTime;
    TheInstance->Events.push_back(event);
}

// OpenXR's two-call pattern: a capacity of 0 asks for the count, a second call fetches the values.
// With two values, capacity 0 gives count 2 and success, capacity 1 gives count 2 and
// XR_ERROR_SIZE_INSUFFICIENT with nothing written, and capacity 2 copies both.
template <typename T>
XrResult fillArray(const T* values, uint32_t count, uint32_t capacity, uint32_t* countOutput,
                   T* output)
{
    if (!countOutput)
        return XR_ERROR_VALIDATION_FAILURE;
    *countOutput = count;
    if (capacity == 0)
        return XR_SUCCESS;
    if (capacity < count)
        return XR_ERROR_SIZE_INSUFFICIENT;
    for (uint32_t i = 0; i < count; ++i)
        output[i] = values[i];
    return XR_SUCCESS;
}

// Gives 0 for an unset variable and also for text that does not start with a number, so the
// callers treat 0 as not set.
float environmentNumber(const char* name)
{
    const char* text = std::getenv(name);
    return text ? std::strtof(text, nullptr) : 0.f;
}

// --- Instance and system ---

XrResult XRAPI_CALL enumerateInstanceExtensionProperties(const char* layerName, uint32_t capacity,
                                                         uint32_t* countOutput,
                                                         XrExtensionProperties* properties)
{
    // A layer name asks for the extensions of that API layer, and this runtime contains none.
    if (layerName)
        return XR_ERROR_API_LAYER_NOT_PRESENT;
    XrExtensionProperties extension{XR_TYPE_EXTENSION_PROPERTIES, nullptr, {}, {}};
    std::strcpy(extension.extensionName, OpenGLExtension);
    extension.extensionVersion = XR_KHR_opengl_enable_SPEC_VERSION;
    return fillArray(&extension, 1, capacity, countOutput, properties);
}

XrResult XRAPI_CALL createInstance(const XrInstanceCreateInfo* info, XrInstance* instance)
{
    if (!info || !instance || info->type != XR_TYPE_INSTANCE_CREATE_INFO)
        return XR_ERROR_VALIDATION_FAILURE;
    // TheInstance is the whole of the runtime's state, so a second instance would replace the
    // first and leave its handle without an object.
    if (TheInstance)
        return XR_ERROR_LIMIT_REACHED;
    // Checked before anything is allocated, so a refused call leaves no instance behind and may be
    // tried again.
    for (uint32_t i = 0; i < info->enabledExtensionCount; ++i)
        if (std::strcmp(info->enabledExtensionNames[i], OpenGLExtension) != 0)
            return XR_ERROR_EXTENSION_NOT_PRESENT;
    // The environment is read here and not later: the variables must be set before
    // xrCreateInstance, and a new instance reads them afresh.
    TheInstance = new SInstance();
    if (const char* output = std::getenv("QS_XR_TEST_OUTPUT"))
        TheInstance->Output = output;
    TheInstance->HeadYaw = environmentNumber("QS_XR_TEST_HEAD_YAW");
    TheInstance->StopAfter = uint64_t(environmentNumber("QS_XR_TEST_STOP_AFTER"));
    TheInstance->LoseAfter = uint64_t(environmentNumber("QS_XR_TEST_LOSE_AFTER"));
    // An unset or zero variable keeps the default of 1.
    if (const float major = environmentNumber("QS_XR_TEST_MIN_GL"))
        TheInstance->MinGLMajor = uint16_t(major);
    *instance = handleOf<XrInstance>(TheInstance);
    trace("xrCreateInstance");
    return XR_SUCCESS;
}

XrResult XRAPI_CALL destroyInstance(XrInstance instance)
{
    if (!validInstance(instance))
        return XR_ERROR_HANDLE_INVALID;
    // This wrong order is only traced; the call itself goes on and succeeds.
    if (TheInstance->Session)
        trace("error the instance went before its session");
    // Has to come before the delete, as trace takes the folder from the instance.
    trace("xrDestroyInstance");
    delete TheInstance;
    TheInstance = nullptr;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL getInstanceProperties(XrInstance instance, XrInstanceProperties* properties)
{
    if (!validInstance(instance))
        return XR_ERROR_HANDLE_INVALID;
    properties->runtimeVersion = XR_MAKE_VERSION(0, 1, 0);
    std::strcpy(properties->runtimeName, "Quillstone test runtime");
    return XR_SUCCESS;
}

XrResult XRAPI_CALL resultToString(XrInstance, XrResult value, char* buffer)
{
// XR_LIST_ENUM_XrResult from the OpenXR reflection header calls this once for each result code
// with its name and number, so the switch gets one case per code and needs no list of its own. The
// value -1, for example, gives the text XR_ERROR_VALIDATION_FAILURE.
#define QS_RESULT_CASE(name, number)                                                               \
    case number:                                                                                   \
        std::snprintf(buffer, XR_MAX_RESULT_STRING_SIZE, "%s", #name);                             \
        return XR_SUCCESS;
    switch (value)
    {
        // The list expands to complete cases, after which the default catches numbers the header
        // does not know: 12345 becomes XR_UNKNOWN_12345.
        XR_LIST_ENUM_XrResult(QS_RESULT_CASE) default
            : std::snprintf(buffer, XR_MAX_RESULT_STRING_SIZE, "XR_UNKNOWN_%d", int(value));
        return XR_SUCCESS;
    }
#undef QS_RESULT_CASE
}

// The first step of a caller after creating the instance; the fixed id it hands out is what the
// later calls compare their system argument with.
XrResult XRAPI_CALL getSystem(XrInstance instance, const XrSystemGetInfo* info, XrSystemId* system)
{
    if (!validInstance(instance))
        return XR_ERROR_HANDLE_INVALID;
    if (info->formFactor != XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY)
        return XR_ERROR_FORM_FACTOR_UNSUPPORTED;
    *system = HeadsetSystem;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL enumerateViewConfigurations(XrInstance instance, XrSystemId system,
                                                uint32_t capacity, uint32_t* countOutput,
                                                XrViewConfigurationType* types)
{
    if (!validInstance(instance) || system != HeadsetSystem)
        return XR_ERROR_HANDLE_INVALID;
    const XrViewConfigurationType stereo = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
    return fillArray(&stereo, 1, capacity, countOutput, types);
}

XrResult XRAPI_CALL enumerateViewConfigurationViews(XrInstance instance, XrSystemId system,
                                                    XrViewConfigurationType type, uint32_t capacity,
                                                    uint32_t* countOutput,
                                                    XrViewConfigurationView* views)
{
    if (!validInstance(instance) || system != HeadsetSystem)
        return XR_ERROR_HANDLE_INVALID;
    if (type != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO)
        return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    XrViewConfigurationView view{XR_TYPE_VIEW_CONFIGURATION_VIEW, nullptr, 0, 0, 0, 0, 0, 0};
    view.recommendedImageRectWidth = EyeWidth;
    view.recommendedImageRectHeight = EyeHeight;
    // The size and the single sample reported here are the bounds createSwapchain checks, so the
    // two have to change together.
    view.maxImageRectWidth = view.maxImageRectHeight = MaxImageSize;
    view.recommendedSwapchainSampleCount = view.maxSwapchainSampleCount = 1;
    // Left and right eye are described alike; they differ in their poses, which come from
    // locateViews.
    const XrViewConfigurationView both[2] = {view, view};
    return fillArray(both, 2, capacity, countOutput, views);
}

XrResult XRAPI_CALL enumerateEnvironmentBlendModes(XrInstance instance, XrSystemId system,
                                                   XrViewConfigurationType, uint32_t capacity,
                                                   uint32_t* countOutput,
                                                   XrEnvironmentBlendMode* modes)
{
    if (!validInstance(instance) || system != HeadsetSystem)
        return XR_ERROR_HANDLE_INVALID;
    const XrEnvironmentBlendMode opaque = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
    return fillArray(&opaque, 1, capacity, countOutput, modes);
}

XrResult XRAPI_CALL getOpenGLGraphicsRequirements(XrInstance instance, XrSystemId system,
                                                  XrGraphicsRequirementsOpenGLKHR* requirements)
{
    if (!validInstance(instance) || system != HeadsetSystem)
        return XR_ERROR_HANDLE_INVALID;
    // Raising the minimum through the environment lets a test act as a runtime that wants a newer
    // OpenGL than the caller has. The runtime only reports it; createSession does not compare it
    // with the context.
    requirements->minApiVersionSupported = XR_MAKE_VERSION(TheInstance->MinGLMajor, 0, 0);
    requirements->maxApiVersionSupported = XR_MAKE_VERSION(4, 6, 0);
    TheInstance->RequirementsAsked = true;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL pollEvent(XrInstance instance, XrEventDataBuffer* buffer)
{
    if (!validInstance(instance))
        return XR_ERROR_HANDLE_INVALID;
    if (TheInstance->Events.empty())
        return XR_EVENT_UNAVAILABLE;
    const XrEventDataSessionStateChanged event = TheInstance->Events.front();
    TheInstance->Events.pop_front();
    // The event is smaller than the buffer, so only its own bytes are written. Both begin with the
    // type and next fields, which is how the caller tells from the buffer's type what it holds.
    std::memcpy(buffer, &event, sizeof(event));
    return XR_SUCCESS;
}

// --- Session ---

XrResult XRAPI_CALL createSession(XrInstance instance, const XrSessionCreateInfo* info,
                                  XrSession* session)
{
    if (!validInstance(instance))
        return XR_ERROR_HANDLE_INVALID;
    if (info->systemId != HeadsetSystem)
        return XR_ERROR_SYSTEM_INVALID;
    if (!TheInstance->RequirementsAsked)
        return fail("no graphics requirements asked", XR_ERROR_GRAPHICS_REQUIREMENTS_CALL_MISSING);
    // The first structure in the next chain has to be the binding; the chain is not searched
    // further.
    const auto* binding = static_cast<const XrGraphicsBindingOpenGLXlibKHR*>(info->next);
    if (!binding || binding->type != XR_TYPE_GRAPHICS_BINDING_OPENGL_XLIB_KHR)
        return fail("no OpenGL Xlib binding", XR_ERROR_GRAPHICS_DEVICE_INVALID);
    // The swapchain calls and saveImage use plain GL calls, which act on whatever context is
    // current in the calling thread. Demanding that the binding names this context makes the
    // textures belong to the caller.
    if (!binding->xDisplay || binding->glxContext != glXGetCurrentContext() ||
        binding->glxDrawable != glXGetCurrentDrawable() || !binding->glxFBConfig ||
        !binding->visualid)
        return fail("the binding is not the current GLX context", XR_ERROR_GRAPHICS_DEVICE_INVALID);
    if (TheInstance->Session)
        return XR_ERROR_LIMIT_REACHED;
    TheInstance->Session = new SSession();
    *session = handleOf<XrSession>(TheInstance->Session);
    trace("xrCreateSession");
    // Both events wait for the caller, but the state is already READY on return, so xrBeginSession
    // is accepted from here on.
    queueState(TheInstance->Session, XR_SESSION_STATE_IDLE);
    queueState(TheInstance->Session, XR_SESSION_STATE_READY);
    return XR_SUCCESS;
}

XrResult XRAPI_CALL destroySession(XrSession handle)
{
    SSession* session = sessionOf(handle);
    if (!session)
        return XR_ERROR_HANDLE_INVALID;
    trace("xrDestroySession");
    delete session;
    // Makes the old handle invalid and lets createSession make a new session.
    TheInstance->Session = nullptr;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL beginSession(XrSession handle, const XrSessionBeginInfo* info)
{
    SSession* session = sessionOf(handle);
    if (!session)
        return XR_ERROR_HANDLE_INVALID;
    if (info->primaryViewConfigurationType != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO)
        return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    // READY is entered in createSession alone, so a session can be begun once; after it has ended,
    // a new one has to be created.
    if (session->State != XR_SESSION_STATE_READY || session->Running)
        return fail("begun when not ready", XR_ERROR_SESSION_NOT_READY);
    session->Running = true;
    trace("xrBeginSession");
    // The session climbs straight to FOCUSED, so the first waitFrame already tells the caller to
    // render, even if it has not polled these events yet.
    for (XrSessionState state :
         {XR_SESSION_STATE_SYNCHRONIZED, XR_SESSION_STATE_VISIBLE, XR_SESSION_STATE_FOCUSED})
        queueState(session, state);
    return XR_SUCCESS;
}

XrResult XRAPI_CALL endSession(XrSession handle)
{
    SSession* session = sessionOf(handle);
    if (!session)
        return XR_ERROR_HANDLE_INVALID;
    // STOPPING is entered through requestExitSession, called by the program or by endFrame, so a
    // caller cannot end a session that nobody asked to stop.
    if (session->State != XR_SESSION_STATE_STOPPING)
        return fail("ended when not stopping", XR_ERROR_SESSION_NOT_STOPPING);
    session->Running = false;
    trace("xrEndSession");
    // Ends in EXITING, which tells the caller to destroy the session.
    queueState(session, XR_SESSION_STATE_IDLE);
    queueState(session, XR_SESSION_STATE_EXITING);
    return XR_SUCCESS;
}

// Serves both the program's own request and the stop after a set number of frames, which endFrame
// triggers through it.
XrResult XRAPI_CALL requestExitSession(XrSession handle)
{
    SSession* session = sessionOf(handle);
    if (!session)
        return XR_ERROR_HANDLE_INVALID;
    if (!session->Running)
        return XR_ERROR_SESSION_NOT_RUNNING;
    // The way down mirrors the climb in beginSession. Running stays true until xrEndSession, so
    // frames can still be waited for meanwhile, but with shouldRender false.
    for (XrSessionState state :
         {XR_SESSION_STATE_VISIBLE, XR_SESSION_STATE_SYNCHRONIZED, XR_SESSION_STATE_STOPPING})
        queueState(session, state);
    return XR_SUCCESS;
}

// --- Spaces and views ---

XrResult XRAPI_CALL enumerateReferenceSpaces(XrSession handle, uint32_t capacity,
                                             uint32_t* countOutput, XrReferenceSpaceType* spaces)
{
    if (!sessionOf(handle))
        return XR_ERROR_HANDLE_INVALID;
    // The same two types createReferenceSpace accepts.
    const XrReferenceSpaceType types[] = {XR_REFERENCE_SPACE_TYPE_VIEW,
                                          XR_REFERENCE_SPACE_TYPE_LOCAL};
    return fillArray(types, 2, capacity, countOutput, spaces);
}

XrResult XRAPI_CALL createReferenceSpace(XrSession handle, const XrReferenceSpaceCreateInfo* info,
                                         XrSpace* space)
{
    if (!sessionOf(handle))
        return XR_ERROR_HANDLE_INVALID;
    if (info->referenceSpaceType != XR_REFERENCE_SPACE_TYPE_VIEW &&
        info->referenceSpaceType != XR_REFERENCE_SPACE_TYPE_LOCAL)
        return XR_ERROR_REFERENCE_SPACE_UNSUPPORTED;
    *space = handleOf<XrSpace>(new SSpace{info->referenceSpaceType});
    return XR_SUCCESS;
}

XrResult XRAPI_CALL destroySpace(XrSpace space)
{
    // The cast undoes handleOf; a null handle is harmless, as deleting null does nothing.
    delete reinterpret_cast<SSpace*>(space);
    return XR_SUCCESS;
}

// Gives the two eye poses from the fixed head yaw alone. The display time is not looked at, so
// repeated calls give the same views and the pictures can be compared from run to run.
XrResult XRAPI_CALL locateViews(XrSession handle, const XrViewLocateInfo* info, XrViewState* state,
                                uint32_t capacity, uint32_t* countOutput, XrView* views)
{
    SSession* session = sessionOf(handle);
    if (!session || !info->space)
        return XR_ERROR_HANDLE_INVALID;
    if (info->viewConfigurationType != XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO)
        return XR_ERROR_VIEW_CONFIGURATION_TYPE_UNSUPPORTED;
    // Half the yaw in radians, hence 360 and not 180: a quaternion holds the sine and cosine of
    // half the angle. A yaw of 90 degrees gives 0.785 and the quaternion (0, 0.707, 0, 0.707), a
    // quarter turn to the left.
    const float half = TheInstance->HeadYaw * 3.14159265f / 360.f;
    XrView located[2];
    for (int eye = 0; eye < 2; ++eye)
    {
        located[eye] = XrView{XR_TYPE_VIEW, nullptr, {}, {}};
        located[eye].pose.orientation = XrQuaternionf{0, std::sin(half), 0, std::cos(half)};
        // The eye's offset along the head's right axis, turned with the head about +y.
        const float side = (eye == 0 ? -0.5f : 0.5f) * Ipd;
        // 2 * half is the full yaw, and the head's right axis (1, 0, 0) turned by it is (cos, 0,
        // -sin). At 0 degrees the left eye is at x = -0.032; at 90 degrees it is at z = 0.032 and
        // the right eye at z = -0.032.
        located[eye].pose.position =
            XrVector3f{side * std::cos(2 * half), 0, -side * std::sin(2 * half)};
        // In the order left, right, up, down; left and down are negative. The angles are 45
        // degrees to the sides and about 36.9 up and down.
        located[eye].fov = XrFovf{-std::atan(TanHalfWidth), std::atan(TanHalfWidth),
                                  std::atan(TanHalfHeight), -std::atan(TanHalfHeight)};
    }
    state->viewStateFlags = XR_VIEW_STATE_ORIENTATION_VALID_BIT | XR_VIEW_STATE_POSITION_VALID_BIT |
                            XR_VIEW_STATE_ORIENTATION_TRACKED_BIT |
                            XR_VIEW_STATE_POSITION_TRACKED_BIT;
    return fillArray(located, 2, capacity, countOutput, views);
}

// --- Swapchains ---

XrResult XRAPI_CALL enumerateSwapchainFormats(XrSession handle, uint32_t capacity,
                                              uint32_t* countOutput, int64_t* formats)
{
    if (!sessionOf(handle))
        return XR_ERROR_HANDLE_INVALID;
    return fillArray(Formats, 2, capacity, countOutput, formats);
}

XrResult XRAPI_CALL createSwapchain(XrSession handle, const XrSwapchainCreateInfo* info,
                                    XrSwapchain* swapchain)
{
    if (!sessionOf(handle))
        return XR_ERROR_HANDLE_INVALID;
    // Exactly the formats enumerateSwapchainFormats lists; the value goes on to glTexImage2D as
    // the internal format.
    if (info->format != Formats[0] && info->format != Formats[1])
        return XR_ERROR_SWAPCHAIN_FORMAT_UNSUPPORTED;
    // One face, layer, mip level and sample: saveImage reads a plain two-dimensional texture at
    // level 0 and could not read another shape.
    if (info->width == 0 || info->height == 0 || info->width > MaxImageSize ||
        info->height > MaxImageSize || info->faceCount != 1 || info->arraySize != 1 ||
        info->mipCount != 1 || info->sampleCount != 1)
        return fail("swapchain of an unsupported shape");
    auto* created = new SSwapchain();
    created->Width = info->width;
    created->Height = info->height;
    // The caller shares this context, so its texture binding is remembered and put back; otherwise
    // its next texture call would hit a swapchain image.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGenTextures(ImagesPerSwapchain, created->Textures);
    for (GLuint texture : created->Textures)
    {
        glBindTexture(GL_TEXTURE_2D, texture);
        // Allocates storage without contents; the pixels are undefined until the caller draws into
        // the image.
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(info->format), GLsizei(info->width),
                     GLsizei(info->height), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    *swapchain = handleOf<XrSwapchain>(created);
    trace("xrCreateSwapchain " + std::to_string(info->width) + "x" + std::to_string(info->height));
    return XR_SUCCESS;
}

// Needs the caller's context to be current, as the textures were made in it.
XrResult XRAPI_CALL destroySwapchain(XrSwapchain handle)
{
    auto* swapchain = reinterpret_cast<SSwapchain*>(handle);
    glDeleteTextures(ImagesPerSwapchain, swapchain->Textures);
    delete swapchain;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL enumerateSwapchainImages(XrSwapchain handle, uint32_t capacity,
                                             uint32_t* countOutput,
                                             XrSwapchainImageBaseHeader* images)
{
    // Does the work of fillArray by hand, because the caller's structures come with their type
    // already set: the type is checked and only the image name is written.
    auto* swapchain = reinterpret_cast<SSwapchain*>(handle);
    *countOutput = ImagesPerSwapchain;
    if (capacity == 0)
        return XR_SUCCESS;
    if (capacity < ImagesPerSwapchain)
        return XR_ERROR_SIZE_INSUFFICIENT;
    auto* gl = reinterpret_cast<XrSwapchainImageOpenGLKHR*>(images);
    for (uint32_t i = 0; i < ImagesPerSwapchain; ++i)
    {
        if (gl[i].type != XR_TYPE_SWAPCHAIN_IMAGE_OPENGL_KHR)
            return XR_ERROR_VALIDATION_FAILURE;
        // The position in this array is the index acquireSwapchainImage returns.
        gl[i].image = swapchain->Textures[i];
    }
    return XR_SUCCESS;
}

// Hands out the textures in turn. One image may be held at a time: it has to be released before
// the next acquire.
XrResult XRAPI_CALL acquireSwapchainImage(XrSwapchain handle, const XrSwapchainImageAcquireInfo*,
                                          uint32_t* index)
{
    auto* swapchain = reinterpret_cast<SSwapchain*>(handle);
    if (swapchain->Acquired >= 0)
        return fail("acquired twice", XR_ERROR_CALL_ORDER_INVALID);
    swapchain->Acquired = int(swapchain->Next);
    swapchain->Waited = false;
    swapchain->Next = (swapchain->Next + 1) % ImagesPerSwapchain;
    *index = uint32_t(swapchain->Acquired);
    return XR_SUCCESS;
}

// Never blocks and ignores the timeout; it only records that the caller waited, which
// releaseSwapchainImage insists on.
XrResult XRAPI_CALL waitSwapchainImage(XrSwapchain handle, const XrSwapchainImageWaitInfo*)
{
    auto* swapchain = reinterpret_cast<SSwapchain*>(handle);
    if (swapchain->Acquired < 0)
        return fail("waited for no image", XR_ERROR_CALL_ORDER_INVALID);
    swapchain->Waited = true;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL releaseSwapchainImage(XrSwapchain handle, const XrSwapchainImageReleaseInfo*)
{
    auto* swapchain = reinterpret_cast<SSwapchain*>(handle);
    if (swapchain->Acquired < 0 || !swapchain->Waited)
        return fail("released an image not waited for", XR_ERROR_CALL_ORDER_INVALID);
    // Remembers the image for endFrame before giving it up; a later release replaces it, so the
    // newest one is what gets submitted.
    swapchain->Released = swapchain->Acquired;
    swapchain->Acquired = -1;
    return XR_SUCCESS;
}

// --- Frames ---

XrResult XRAPI_CALL waitFrame(XrSession handle, const XrFrameWaitInfo*, XrFrameState* state)
{
    SSession* session = sessionOf(handle);
    if (!session)
        return XR_ERROR_HANDLE_INVALID;
    if (!session->Running)
        return fail("frame waited for without a running session", XR_ERROR_SESSION_NOT_RUNNING);
    session->PredictedTime += FrameInterval;
    session->FrameWaited = true;
    state->predictedDisplayTime = session->PredictedTime;
    state->predictedDisplayPeriod = FrameInterval;
    // Becomes false once the session is stopping or about to be lost; the caller should then go
    // through the frame without drawing.
    state->shouldRender =
        session->State == XR_SESSION_STATE_VISIBLE || session->State == XR_SESSION_STATE_FOCUSED;
    return XR_SUCCESS;
}

XrResult XRAPI_CALL beginFrame(XrSession handle, const XrFrameBeginInfo*)
{
    SSession* session = sessionOf(handle);
    if (!session)
        return XR_ERROR_HANDLE_INVALID;
    if (!session->FrameWaited)
        return fail("frame begun without waiting", XR_ERROR_CALL_ORDER_INVALID);
    // Uses up the wait, so a second begin without another waitFrame is refused.
    session->FrameWaited = false;
    session->FrameBegun = true;
    return XR_SUCCESS;
}

//! Writes the image's rectangle as an uncompressed TGA, which like OpenGL keeps its rows
//! bottom up.
void saveImage(const SSwapchain& swapchain, const XrRect2Di& rect, const std::string& path)
{
    // Room for the whole texture at three bytes a pixel, since glGetTexImage cannot read just a
    // rectangle; the rectangle is cut out when the rows are written.
    std::vector<unsigned char> pixels(size_t(swapchain.Width) * swapchain.Height * 3);
    GLint bound = 0, alignment = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    // With the usual alignment of 4, OpenGL pads rows: 401 pixels take 1203 bytes but would be
    // written as 1204, running past the buffer and skewing the picture. The old value is put back
    // below, as the caller shares the context.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, swapchain.Textures[swapchain.Released]);
    // TGA stores blue first, so the channels are read in that order and written unchanged.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGR, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    // TGA keeps its sizes as two bytes, low byte first: a width of 400 is 0x190 and becomes 0x90,
    // 0x01.
    const auto low = [](int32_t v) { return char(v & 0xFF); };
    const auto high = [](int32_t v) { return char((v >> 8) & 0xFF); };
    const int32_t width = rect.extent.width, height = rect.extent.height;
    // Uncompressed true colour, 24 bits, origin at the lower left.
    const char header[18] = {0,  0, 2, 0, 0,          0,           0,           0,
                             0,  0, 0, 0, low(width), high(width), low(height), high(height),
                             24, 0};
    std::ofstream out(path, std::ios::binary);
    out.write(header, sizeof(header));
    // Steps by the texture's width but writes only the rectangle's. With a 400 wide texture and
    // offset (200, 10), the first row starts at byte (10 * 400 + 200) * 3 = 12600.
    for (int32_t y = rect.offset.y; y < rect.offset.y + height; ++y)
        out.write(reinterpret_cast<const char*>(
                      &pixels[(size_t(y) * swapchain.Width + size_t(rect.offset.x)) * 3]),
                  std::streamsize(width) * 3);
}

// Has to pass before saveImage runs, which uses the released index and the rectangle without
// checks of its own.
XrResult checkProjection(const XrCompositionLayerProjection& layer)
{
    if (layer.viewCount != 2 || !layer.space)
        return fail("a projection layer without two views");
    for (uint32_t eye = 0; eye < 2; ++eye)
    {
        const XrCompositionLayerProjectionView& view = layer.views[eye];
        const auto* swapchain = reinterpret_cast<const SSwapchain*>(view.subImage.swapchain);
        const XrRect2Di& rect = view.subImage.imageRect;
        // An image must have been released at least once and none may be held now, so what is
        // saved is a finished picture.
        if (!swapchain || swapchain->Released < 0 || swapchain->Acquired >= 0)
            return fail("a view whose image was not released");
        // A rectangle may touch the edge: in a 400 wide image, offset 200 with width 200 ends at
        // 400 and passes, while width 201 is refused.
        if (rect.offset.x < 0 || rect.offset.y < 0 || rect.extent.width <= 0 ||
            rect.extent.height <= 0 ||
            uint32_t(rect.offset.x + rect.extent.width) > swapchain->Width ||
            uint32_t(rect.offset.y + rect.extent.height) > swapchain->Height)
            return fail("a view's rectangle outside its image");
    }
    return XR_SUCCESS;
}

// Closes the frame: checks its order, time and layers, saves the eyes and then lets the frame
// count trigger a stop or a loss.
XrResult XRAPI_CALL endFrame(XrSession handle, const XrFrameEndInfo* info)
{
    SSession* session = sessionOf(handle);
    if (!session)
        return XR_ERROR_HANDLE_INVALID;
    if (!session->FrameBegun)
        return fail("frame ended without beginning", XR_ERROR_CALL_ORDER_INVALID);
    // Compares with the time from the latest waitFrame, which catches a caller that makes up a
    // time or keeps an old one.
    if (info->displayTime != session->PredictedTime)
        return fail("frame ended for another time", XR_ERROR_TIME_INVALID);
    if (info->environmentBlendMode != XR_ENVIRONMENT_BLEND_MODE_OPAQUE)
        return fail("not the opaque blend mode", XR_ERROR_ENVIRONMENT_BLEND_MODE_UNSUPPORTED);
    // Cleared before the layers are looked at, so a frame refused for its layers is over too; the
    // caller needs a new wait and begin, and the frame is not counted.
    session->FrameBegun = false;
    // No layers at all is allowed, as for a frame that was not to be rendered; it is counted and
    // traced as frame 0.
    for (uint32_t i = 0; i < info->layerCount; ++i)
    {
        // Layer structures share their first fields, so the type can be read through this cast and
        // is checked before the rest is used.
        const auto& layer = *reinterpret_cast<const XrCompositionLayerProjection*>(info->layers[i]);
        if (layer.type != XR_TYPE_COMPOSITION_LAYER_PROJECTION)
            return fail("a layer other than a projection", XR_ERROR_LAYER_INVALID);
        const XrResult checked = checkProjection(layer);
        if (XR_FAILED(checked))
            return checked;
        // Each save replaces the file of that eye, so with several layers the last one remains.
        for (uint32_t eye = 0; eye < 2 && !TheInstance->Output.empty(); ++eye)
            saveImage(*reinterpret_cast<const SSwapchain*>(layer.views[eye].subImage.swapchain),
                      layer.views[eye].subImage.imageRect,
                      TheInstance->Output + "/eye" + std::to_string(eye) + ".tga");
    }
    ++session->FramesEnded;
    trace("frame " + std::to_string(info->layerCount));
    // The comparison is for equality, so this happens once, at the end of that frame; the caller
    // learns of it through its next polls.
    if (session->FramesEnded == TheInstance->StopAfter)
        requestExitSession(handle);
    // Only the state and its event change here. The session stays allocated and running until the
    // caller ends or destroys it.
    if (session->FramesEnded == TheInstance->LoseAfter)
        queueState(session, XR_SESSION_STATE_LOSS_PENDING);
    return XR_SUCCESS;
}

// --- Dispatch ---

struct SEntry
{
    const char* Name;
    PFN_xrVoidFunction Function;
};

// The functions differ in their signatures, so they are stored as the generic OpenXR function
// pointer; the caller casts each back to its real type before calling.
#define QS_ENTRY(name, function)                                                                   \
    {                                                                                              \
        name, reinterpret_cast<PFN_xrVoidFunction>(function)                                       \
    }
// What a program can reach of this runtime. A function left out here is reported as unsupported
// even if it is written above.
const SEntry Entries[] = {
    QS_ENTRY("xrEnumerateInstanceExtensionProperties", enumerateInstanceExtensionProperties),
    QS_ENTRY("xrCreateInstance", createInstance),
    QS_ENTRY("xrDestroyInstance", destroyInstance),
    QS_ENTRY("xrGetInstanceProperties", getInstanceProperties),
    QS_ENTRY("xrResultToString", resultToString),
    QS_ENTRY("xrGetSystem", getSystem),
    QS_ENTRY("xrEnumerateViewConfigurations", enumerateViewConfigurations),
    QS_ENTRY("xrEnumerateViewConfigurationViews", enumerateViewConfigurationViews),
    QS_ENTRY("xrEnumerateEnvironmentBlendModes", enumerateEnvironmentBlendModes),
    QS_ENTRY("xrGetOpenGLGraphicsRequirementsKHR", getOpenGLGraphicsRequirements),
    QS_ENTRY("xrPollEvent", pollEvent),
    QS_ENTRY("xrCreateSession", createSession),
    QS_ENTRY("xrDestroySession", destroySession),
    QS_ENTRY("xrBeginSession", beginSession),
    QS_ENTRY("xrEndSession", endSession),
    QS_ENTRY("xrRequestExitSession", requestExitSession),
    QS_ENTRY("xrEnumerateReferenceSpaces", enumerateReferenceSpaces),
    QS_ENTRY("xrCreateReferenceSpace", createReferenceSpace),
    QS_ENTRY("xrDestroySpace", destroySpace),
    QS_ENTRY("xrLocateViews", locateViews),
    QS_ENTRY("xrEnumerateSwapchainFormats", enumerateSwapchainFormats),
    QS_ENTRY("xrCreateSwapchain", createSwapchain),
    QS_ENTRY("xrDestroySwapchain", destroySwapchain),
    QS_ENTRY("xrEnumerateSwapchainImages", enumerateSwapchainImages),
    QS_ENTRY("xrAcquireSwapchainImage", acquireSwapchainImage),
    QS_ENTRY("xrWaitSwapchainImage", waitSwapchainImage),
    QS_ENTRY("xrReleaseSwapchainImage", releaseSwapchainImage),
    QS_ENTRY("xrWaitFrame", waitFrame),
    QS_ENTRY("xrBeginFrame", beginFrame),
    QS_ENTRY("xrEndFrame", endFrame),
};
#undef QS_ENTRY

// The one way from the loader into the runtime's functions, as they have internal linkage. The
// result is null whenever the lookup fails.
XrResult XRAPI_CALL getInstanceProcAddr(XrInstance instance, const char* name,
                                        PFN_xrVoidFunction* function)
{
    *function = nullptr;
    // Answered before the table, which stands above this function and does not list it, and
    // without needing an instance.
    if (std::strcmp(name, "xrGetInstanceProcAddr") == 0)
    {
        *function = reinterpret_cast<PFN_xrVoidFunction>(getInstanceProcAddr);
        return XR_SUCCESS;
    }
    // Without an instance only what creates one is there.
    const bool global = std::strcmp(name, "xrEnumerateInstanceExtensionProperties") == 0 ||
                        std::strcmp(name, "xrCreateInstance") == 0;
    if (!instance && !global)
        return XR_ERROR_HANDLE_INVALID;
    for (const SEntry& entry : Entries)
        if (std::strcmp(entry.Name, name) == 0)
        {
            *function = entry.Function;
            return XR_SUCCESS;
        }
    return XR_ERROR_FUNCTION_UNSUPPORTED;
}

} // namespace

// The single symbol the loader looks up by name in the library, hence the C linkage and the
// default visibility. It checks that both sides agree on structure layouts and versions before
// handing over getInstanceProcAddr.
extern "C" __attribute__((visibility("default"))) XrResult XRAPI_CALL
xrNegotiateLoaderRuntimeInterface(const SNegotiateLoaderInfo* loaderInfo,
                                  SNegotiateRuntimeRequest* runtimeRequest)
{
    // The loader gives ranges, and version 1 of the interface must lie within its range: 1 to 1
    // passes, 2 to 3 does not. Its API range must overlap the one from 1.0.0 to the version of the
    // headers used here.
    if (!loaderInfo || !runtimeRequest || loaderInfo->StructType != LoaderInfoStruct ||
        loaderInfo->StructVersion != LoaderInfoStructVersion ||
        loaderInfo->StructSize != sizeof(SNegotiateLoaderInfo) ||
        runtimeRequest->StructType != RuntimeRequestStruct ||
        runtimeRequest->StructVersion != RuntimeInfoStructVersion ||
        runtimeRequest->StructSize != sizeof(SNegotiateRuntimeRequest) ||
        loaderInfo->MinInterfaceVersion > LoaderRuntimeInterfaceVersion ||
        loaderInfo->MaxInterfaceVersion < LoaderRuntimeInterfaceVersion ||
        loaderInfo->MinApiVersion > XR_CURRENT_API_VERSION ||
        loaderInfo->MaxApiVersion < XR_MAKE_VERSION(1, 0, 0))
        return XR_ERROR_INITIALIZATION_FAILED;
    runtimeRequest->RuntimeInterfaceVersion = LoaderRuntimeInterfaceVersion;
    runtimeRequest->RuntimeApiVersion = XR_CURRENT_API_VERSION;
    runtimeRequest->GetInstanceProcAddr = getInstanceProcAddr;
    return XR_SUCCESS;
}
