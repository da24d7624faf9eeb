// The X11 message dialog answered by synthetic keys, clicks and close requests under Xvfb.

#include "platform/CMessageDialog.h"

#include <gtest/gtest.h>

// Xlib's macros after gtest, whose names they would replace.
#include "tests/support/CX11EventSender.h"

#include <functional>
#include <vector>

using namespace irr;

namespace
{

const c8* const Labels[] = {"Cancel", "Try Again", "Continue"};
const u32 CancelButton = 0;

class MessageDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Sender.isOpen())
            GTEST_SKIP() << "no display";
    }

    //! Opens a dialog, lets act do things to its window, and returns its answer (-1 for
    //! none within a few seconds).
    s32 answer(const std::function<void(platform::CMessageDialog&, Window)>& act)
    {
        core::array<core::stringc> buttons;
        for (const c8* label : Labels)
            buttons.push_back(label);
        platform::CMessageDialog dialog("First line.\nSecond, longer line of the question.",
                                        "Dialog Test", buttons, CancelButton);
        EXPECT_TRUE(dialog.open());
        act(dialog, dialog.getWindow());
        for (int tries = 0; tries < 500; ++tries)
        {
            const s32 chosen = dialog.poll();
            if (chosen >= 0)
                return chosen;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    CX11EventSender Sender;
};

} // namespace

TEST_F(MessageDialog, KeysMoveTheFocusAndEnterOrEscapeAnswer)
{
    struct
    {
        std::vector<KeySym> Keys;
        bool Shift;
        s32 Expected;
    } cases[] = {
        {{XK_Return}, false, 0},
        {{XK_Tab, XK_Return}, false, 1},
        {{XK_Tab, XK_Tab, XK_space}, false, 2},
        {{XK_Right, XK_Right, XK_Left, XK_KP_Enter}, false, 1},
        // Backwards from the first button comes round to the last.
        {{XK_Tab, XK_Return}, true, 2},
        {{XK_Tab, XK_Tab, XK_Escape}, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(answer(
                      [&](platform::CMessageDialog&, Window window)
                      {
                          for (KeySym key : c.Keys)
                              Sender.pressKey(window, key,
                                              c.Shift && key == XK_Tab ? ShiftMask : 0);
                      }),
                  c.Expected)
            << c.Keys.size() << " keys, shift " << c.Shift;
}

TEST_F(MessageDialog, AClickOnAButtonAnswersIt)
{
    for (s32 button = 0; button < 3; ++button)
        EXPECT_EQ(answer(
                      [&](platform::CMessageDialog& dialog, Window window)
                      {
                          const core::vector2di centre =
                              dialog.getButtonRect(u32(button)).getCenter();
                          Sender.pressButton(window, centre.X, centre.Y);
                          Sender.releaseButton(window, centre.X, centre.Y);
                      }),
                  button);
    // Pressed on one button and released on another chooses neither; nor does a click
    // beside the buttons.
    EXPECT_EQ(answer(
                  [&](platform::CMessageDialog& dialog, Window window)
                  {
                      const core::vector2di from = dialog.getButtonRect(2).getCenter();
                      const core::vector2di to = dialog.getButtonRect(1).getCenter();
                      Sender.pressButton(window, from.X, from.Y);
                      Sender.releaseButton(window, to.X, to.Y);
                      Sender.pressButton(window, 2, 2);
                      Sender.releaseButton(window, 2, 2);
                      Sender.pressKey(window, XK_Escape);
                  }),
              0);
}

TEST_F(MessageDialog, ClosingTheWindowAnswersCancel)
{
    EXPECT_EQ(answer(
                  [&](platform::CMessageDialog&, Window window)
                  {
                      // The caption names the window.
                      EXPECT_EQ(Sender.nameOf(window), "Dialog Test");
                      Sender.pressKey(window, XK_Tab);
                      Sender.requestClose(window);
                  }),
              0);
}
