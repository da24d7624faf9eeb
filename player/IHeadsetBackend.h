#pragma once

#include "player/SHeadsetDescription.h"

#include <irrlicht.h>

namespace irr
{

//! A source of a head-mounted display: finds it, describes it and tracks the head.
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
    //! The head's orientation now.
    virtual core::quaternion getHeadOrientation() = 0;
    //! Sets up drawing on the device's window; false when the backend cannot draw there.
    virtual bool attach(IrrlichtDevice* device) = 0;
};

} // namespace irr
