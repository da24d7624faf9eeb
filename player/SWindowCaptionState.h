#pragma once

#include <irrlicht.h>

namespace irr
{

//! What the window caption is made of.
struct SWindowCaptionState
{
    bool HasDevice = false;
    bool HasDocument = false;
    //! The document's title; only used with a document.
    core::stringc Title;
    bool Loading = false;
    bool ConsoleEnabled = false;
    //! The document asks for the frame rate in the caption.
    bool ShowFrameRate = false;
    s32 FrameRate = 0;

    //! The caption text, UTF-8.
    core::stringc compose() const;
};

} // namespace irr
