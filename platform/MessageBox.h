#pragma once

#include <irrlicht.h>

namespace irr
{
namespace platform
{

//! Tells the user something that needs attention at start-up. Never blocks: the text
//! goes to standard error (after the caption, when there is one).
void showMessageBox(const c8* text, const c8* caption);

//! The answers of a message box with the buttons Cancel, Try Again and Continue.
enum EMessageBoxAnswer
{
    EMBA_CANCEL,
    EMBA_TRY_AGAIN,
    EMBA_CONTINUE
};

//! Asks with Cancel, Try Again and Continue in a dialog window on the X display. Without a
//! display nobody can answer: the text goes to standard error and the answer is Continue.
EMessageBoxAnswer askCancelTryAgainContinue(const c8* text, const c8* caption);

} // namespace platform
} // namespace irr
