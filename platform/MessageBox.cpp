/*
 * Writes notices to standard error and puts three-button questions in a CMessageDialog, falling
 * back to standard error when the dialog cannot open.
 */
#include "platform/MessageBox.h"

#include "platform/CMessageDialog.h"

#include <cstdio>
#include <initializer_list>

namespace irr
{
namespace platform
{

void showMessageBox(const c8* text, const c8* caption)
{
    if (caption && *caption)
        std::fprintf(stderr, "%s: ", caption);
    std::fprintf(stderr, "%s\n", text ? text : "");
    std::fflush(stderr);
}

EMessageBoxAnswer askCancelTryAgainContinue(const c8* text, const c8* caption)
{
    core::array<core::stringc> buttons;
    // In the order of the answers.
    for (const c8* label : {"Cancel", "Try Again", "Continue"})
        buttons.push_back(label);
    CMessageDialog dialog(text, caption, buttons, EMBA_CANCEL);
    if (!dialog.open())
    {
        showMessageBox(text, caption);
        return EMBA_CONTINUE;
    }
    // The result is cast straight to the enum, so a changed button order needs the same change in
    // EMessageBoxAnswer.
    return EMessageBoxAnswer(dialog.run());
}

} // namespace platform
} // namespace irr
