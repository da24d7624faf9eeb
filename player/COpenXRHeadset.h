#pragma once

#include "player/IHeadsetBackend.h"

#include <cstdint>

namespace irr
{

//! A headset through the OpenXR loader and whatever runtime is installed. Finds the
//! runtime and its head-mounted system; on the player's OpenGL context it runs a session
//! with one colour swapchain per eye, takes the head and eye poses from the runtime's
//! views each frame and hands it the eyes as a projection layer. The runtime does the lens
//! distortion.
class COpenXRHeadset : public IHeadsetBackend
{
public:
    COpenXRHeadset() = default;
    ~COpenXRHeadset() override;

    EPresence detect() override;
    const SHeadsetDescription& getDescription() const override { return Description; }
    //! Creates the session on the device's current GLX context, its space and swapchains.
    bool attach(IrrlichtDevice* device) override;
    //! Handles the runtime's events; while the session runs, waits for the frame and
    //! locates the views.
    void beginFrame(SHeadsetPose& pose) override;
    //! Copies the eyes into the swapchains and submits them, when the runtime shows this
    //! frame.
    void endFrame(const core::recti* eyeViewports, const core::dimension2du& targetSize) override;
    bool isExitRequested() const override { return ExitRequested; }

    //! Why the last detection or set-up failed, for the log.
    const core::stringc& getFailure() const { return Failure; }
    //! The window for both eyes side by side (eyes): their size, scaled down to fit the
    //! desktop when it is known and smaller.
    static core::dimension2du mirrorWindowSize(const core::dimension2du& eyes,
                                               const core::dimension2du& desktop);

private:
    struct SSession;

    bool createInstance();
    bool createSession();
    bool createSwapchains();
    void handleEvents();
    void onSessionState(s32 state);
    void destroySession();
    //! Logs the line through the device's logger.
    void report(const core::stringc& line);

    //! XrInstance, kept opaque so that the loader's header stays in this class's source.
    std::uint64_t Instance = 0;
    std::uint64_t System = 0;
    SHeadsetDescription Description;
    core::stringc Failure;
    //! The device's, grabbed while the session lives.
    ILogger* Logger = nullptr;
    SSession* Session = nullptr;
    SHeadsetPose Pose;
    bool ExitRequested = false;
};

} // namespace irr
