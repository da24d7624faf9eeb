#pragma once

#include <irrlicht.h>

//! The publish settings record of a document. The player uses the title, the frame-rate
//! caption flag, the physics flag and the HMD scale; the rest are settings of other
//! publishing targets, read and kept so that a written document carries them unchanged.
struct SPublishSettings
{
    //! Tag 21: the desktop target.
    struct STargetA
    {
        irr::s32 Width = 640;
        irr::s32 Height = 480;
        irr::s32 DriverType = 4;
        irr::s32 ColorBits = 32;
        irr::s32 Value = 0;
        irr::s32 ZBufferBits = 16;
        //! Bit value 4: physics enabled; bit value 8: Text is stored.
        irr::s32 Flags = 0;
        bool Flag[4] = {false, false, false, false};
        irr::core::stringc Text;
    };

    //! Tag 22.
    struct STargetB
    {
        irr::s32 Width = 640;
        irr::s32 Height = 480;
        irr::s32 Value1 = 40;
        irr::s32 Value2 = 2;
        //! When Flags & 7 is not 0, ImageName is stored.
        irr::s32 Flags = 128;
        irr::core::stringc ImageName;
    };

    //! Tag 35.
    struct STargetC
    {
        irr::s32 Width = 640;
        irr::s32 Height = 480;
        irr::s32 Value1 = 40;
        irr::s32 Value2 = 2;
        irr::s32 Value3 = 0;
        irr::core::stringc Text;
        irr::s32 Value4 = 0;
    };

    //! Tag 36.
    struct STargetD
    {
        irr::s32 Width = 640;
        irr::s32 Height = 480;
        irr::s32 DriverType = 5;
        irr::s32 ColorBits = 32;
        irr::s32 Value = 0;
        irr::s32 ZBufferBits = 16;
        irr::s32 Value2 = 4;
        bool Flag[4] = {false, false, false, false};
    };

    //! Tag 37: the window caption and the loading screen.
    struct SCaption
    {
        //! Bit value 1: show the frame rate; bit value 2: loading colour and text are stored.
        irr::s32 Flags = 2;
        //! Stored after the flags, not used.
        irr::s32 Reserved = 0;
        irr::s32 LoadingColor = static_cast<irr::s32>(0xFF000000);
        irr::core::stringc LoadingText = "Loading $PROGRESS$...";
    };

    //! Tag 38.
    struct STargetE
    {
        irr::s32 Values[5] = {0, 1, 0, 0, 0};
        irr::core::stringc Texts[3] = {"com.halvorn.quillstoneapp", "", ""};
    };

    //! Tag 39: head-mounted display.
    struct SHmd
    {
        irr::s32 Value = 0;
        irr::f32 Scale = 1.0f;
        irr::s32 Values[4] = {0, 0, 0, 0};
    };

    irr::s32 Value0 = 1;
    irr::core::stringc Title;
    STargetA TargetA;
    STargetB TargetB;
    STargetC TargetC;
    STargetD TargetD;
    SCaption Caption;
    STargetE TargetE;
    SHmd Hmd;

    //! Whether the window caption shows the frame rate.
    bool showsFrameRate() const { return (Caption.Flags & 1) != 0; }
    //! Whether scenes get a physics simulation.
    bool isPhysicsEnabled() const { return (TargetA.Flags & 4) != 0; }
};
