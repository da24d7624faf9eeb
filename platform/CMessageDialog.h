#pragma once

#include <irrlicht.h>

namespace irr
{
namespace platform
{

//! A small modal question on the X display: a caption, an exclamation icon, lines of text
//! and a row of buttons.
//! Clicking a button or pressing Enter on the focused one answers; Tab and the arrow keys
//! move the focus; Escape and closing the window answer the cancel button.
class CMessageDialog
{
public:
    //! buttons holds at least one; the first has the focus at first.
    CMessageDialog(const c8* text, const c8* caption, const core::array<core::stringc>& buttons,
                   u32 cancelButton);
    ~CMessageDialog();
    CMessageDialog(const CMessageDialog&) = delete;
    CMessageDialog& operator=(const CMessageDialog&) = delete;

    //! Connects to the X display and shows the window; false when there is no display.
    bool open();
    //! Handles the events that arrived; the chosen button, or -1 while there is none yet.
    s32 poll();
    //! Waits for the answer; the chosen button (the cancel button when open() failed).
    u32 run();

    //! The dialog's X window, 0 before open().
    unsigned long getWindow() const { return Window; }
    //! Where button sits in the window.
    const core::recti& getButtonRect(u32 button) const { return ButtonRects[button]; }

private:
    struct SState;

    void layOut();
    void draw();
    void drawExclamation();
    //! The chosen button for one event, or -1.
    s32 handleEvent(void* event);
    s32 buttonAt(s32 x, s32 y) const;

    core::array<core::stringc> Lines;
    core::stringc Caption;
    core::array<core::stringc> Buttons;
    core::array<core::recti> ButtonRects;
    u32 CancelButton;
    u32 Focus = 0;
    s32 Pressed = -1;
    core::dimension2du Size;
    unsigned long Window = 0;
    SState* State = nullptr;
};

} // namespace platform
} // namespace irr
