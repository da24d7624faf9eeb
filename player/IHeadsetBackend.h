#pragma once

#include "player/SHeadsetDescription.h"
#include "player/SHeadsetPose.h"

#include <irrlicht.h>

namespace irr
{

//! A source of a head-mounted display: finds it, describes it, tracks the head and, when
//! it shows the eyes itself, takes them each frame.
class IHeadsetBackend : public virtual IReferenceCounted
{
public:
    enum EPresence
    {
        //! No headset (or no runtime for one).
        EP_NONE,
        //! A headset whose display cannot be used.
        EP_NO_DISPLAY,
        EP_READY
    };

    //! Looks for the headset; may be called again after the user asked to retry.
    virtual EPresence detect() = 0;
    //! Valid once detect() said EP_READY.
    virtual const SHeadsetDescription& getDescription() const = 0;
    //! Sets up drawing on the device's window; false when the backend cannot draw there.
    virtual bool attach(IrrlichtDevice* device) = 0;
    //! Starts a frame and tells where the head and the eyes are for it.
    virtual void beginFrame(SHeadsetPose& pose) = 0;
    //! Ends the frame. The eyes are in the driver's current render target, of targetSize,
    //! at eyeViewports (top-left origin), for a backend that shows them itself.
    virtual void endFrame(const core::recti* eyeViewports,
                          const core::dimension2du& targetSize) = 0;
    //! True once the headset asked the application to end.
    virtual bool isExitRequested() const = 0;
};

} // namespace irr
