#pragma once

#include <irrlicht.h>

class ITarnoFieldVisitor;

//! The publish settings record of a document. The player uses the title, the frame-rate
//! caption flag, the physics flag and the HMD scale; the rest are settings of other
//! publishing targets, read and kept so that a written document carries them unchanged.
//! Its fields are described once, in visitFields.
struct SPublishSettings
{
    //! Tag 21: the desktop target.
    struct STargetA
    {
        //! Bits of Flags.
        static const irr::s32 PhysicsEnabled = 4;
        static const irr::s32 HasText = 8;

        irr::s32 Width = 640;
        irr::s32 Height = 480;
        irr::s32 DriverType = 4;
        irr::s32 ColorBits = 32;
        irr::s32 Value = 0;
        irr::s32 ZBufferBits = 16;
        irr::s32 Flags = 0;
        bool Flag[4] = {false, false, false, false};
        irr::core::stringc Text;

        void visitFields(ITarnoFieldVisitor& visitor);
    };

    //! Tag 22.
    struct STargetB
    {
        //! Flags with any of these bits set store ImageName.
        static const irr::s32 HasImage = 7;

        irr::s32 Width = 640;
        irr::s32 Height = 480;
        irr::s32 Value1 = 40;
        irr::s32 Value2 = 2;
        irr::s32 Flags = 128;
        //! The image belongs to another publishing target: only its name is kept.
        irr::core::stringc ImageName;

        void visitFields(ITarnoFieldVisitor& visitor);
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

        void visitFields(ITarnoFieldVisitor& visitor);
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

        void visitFields(ITarnoFieldVisitor& visitor);
    };

    //! Tag 37: the window caption and the loading screen.
    struct SCaption
    {
        //! Bits of Flags.
        static const irr::s32 ShowsFrameRate = 1;
        static const irr::s32 HasLoadingText = 2;

        irr::s32 Flags = HasLoadingText;
        //! Stored after the flags, not used.
        irr::s32 Reserved = 0;
        irr::video::SColor LoadingColor = 0xFF000000;
        irr::core::stringc LoadingText = "Loading $PROGRESS$...";

        void visitFields(ITarnoFieldVisitor& visitor);
    };

    //! Tag 38.
    struct STargetE
    {
        irr::s32 Values[5] = {0, 1, 0, 0, 0};
        irr::core::stringc Texts[3] = {"com.halvorn.quillstoneapp", "", ""};

        void visitFields(ITarnoFieldVisitor& visitor);
    };

    //! Tag 39: head-mounted display.
    struct SHmd
    {
        irr::s32 Value = 0;
        irr::f32 Scale = 1.0f;
        irr::s32 Values[4] = {0, 0, 0, 0};

        void visitFields(ITarnoFieldVisitor& visitor);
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

    //! The record's fields in file order: the value and the title, then one nested chunk
    //! per part. Reading starts from a default record; parts may come in any order.
    void visitFields(ITarnoFieldVisitor& visitor);

    //! Whether the window caption shows the frame rate.
    bool showsFrameRate() const { return (Caption.Flags & SCaption::ShowsFrameRate) != 0; }
    //! Whether scenes get a physics simulation.
    bool isPhysicsEnabled() const { return (TargetA.Flags & STargetA::PhysicsEnabled) != 0; }
};
