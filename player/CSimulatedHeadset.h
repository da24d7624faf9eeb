#pragma once

#include "player/IHeadsetBackend.h"

namespace irr
{

//! A development-kit headset that is always there: its resolution, eye fields of view,
//! lens distortion and IPD are fixed, and the head turns as it is told (replayed input, a
//! scripted path). Makes the stereo path testable on any machine.
class CSimulatedHeadset : public IHeadsetBackend
{
public:
    CSimulatedHeadset();

    EPresence detect() override { return EP_READY; }
    const SHeadsetDescription& getDescription() const override { return Description; }
    bool attach(IrrlichtDevice* device) override { return device != nullptr; }
    //! The eyes half the IPD either side of the head's centre, looking as it turns.
    void beginFrame(SHeadsetPose& pose) override;
    //! The player's window shows the eyes.
    void endFrame(const core::recti*, const core::dimension2du&) override {}
    bool isExitRequested() const override { return false; }

    //! Turns the head: degrees about x (pitch), y (yaw) and z (roll).
    void setHeadOrientation(const core::vector3df& degrees);

private:
    SHeadsetDescription Description;
    core::matrix4 Orientation;
};

} // namespace irr
