#pragma once

#include <irrlicht.h>

namespace irr
{

//! What the command line asks of the player.
struct SPlayerOptions
{
    //! "-debug": debug console, Escape closes the player.
    bool Debug = false;
    //! "-windowed": never full screen, no desktop resolution.
    bool Windowed = false;
    //! "-oculusrift": show on the head-mounted display.
    bool HeadMountedDisplay = false;
    //! "-script:PATH", the last one wins; its contents replace the global script.
    bool HasScript = false;
    core::stringc ScriptPath;

    //! --document: a document file played instead of the appended one.
    core::stringc DocumentPath;
    //! --driver: overrides the trailer's driver type; -1 keeps it.
    s32 DriverType = -1;
    //! --frames: stop after this many drawn frames; 0 runs until the window closes.
    u32 FrameLimit = 0;
    //! --screenshot: PNG of the last frame; only together with a frame limit.
    core::stringc ScreenshotPath;
    //! --log: every console and engine log line.
    core::stringc LogPath;
    //! --fixed-step: engine and real time advance by exactly this per frame; 0 is off.
    u32 FixedStepMs = 0;
    //! --dump-state: scene graph, active scene and camera as JSON at exit.
    core::stringc DumpStatePath;
    //! --input: timed mouse and key events.
    core::stringc InputPath;
    //! --record: the run's mouse and key events, written for --input.
    core::stringc RecordPath;
    //! --first-frame-time: where the monotonic clock's reading goes once the first frame
    //! of the document is on screen.
    core::stringc FirstFrameTimePath;
    //! --hmd simulated: the head-mounted display is the simulated development kit.
    bool SimulatedHeadset = false;
    //! --hmd-head: the simulated head's pitch, yaw and roll in degrees.
    core::vector3df HeadOrientation;
    bool ShowHelp = false;
    bool ShowVersion = false;
    //! "--" switches the player does not know (ignored, and warned about).
    core::array<core::stringc> UnknownSwitches;
};

} // namespace irr
