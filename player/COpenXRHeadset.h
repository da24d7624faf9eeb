#pragma once

#include "player/IHeadsetBackend.h"

#include <cstdint>

namespace irr
{

//! A headset through the OpenXR loader and whatever runtime is installed. Finds the
//! runtime and its head-mounted system and describes its views; the runtime does the lens
//! distortion. Drawing into the runtime's swapchains is not there yet: attach() says no,
//! and the player plays on the monitor.
class COpenXRHeadset : public IHeadsetBackend
{
public:
    COpenXRHeadset() = default;
    ~COpenXRHeadset() override;

    EPresence detect() override;
    const SHeadsetDescription& getDescription() const override { return Description; }
    core::quaternion getHeadOrientation() override { return core::quaternion(); }
    bool attach(IrrlichtDevice* device) override;

    //! Why the last detection found nothing, for the log.
    const core::stringc& getFailure() const { return Failure; }

private:
    bool createInstance();

    //! XrInstance, kept opaque so that the loader's header stays in this class's source.
    std::uint64_t Instance = 0;
    std::uint64_t System = 0;
    SHeadsetDescription Description;
    core::stringc Failure;
};

} // namespace irr
