/*
 * Checks two text functions of the player against tables of cases: the window caption composed
 * from a filled-in state, and the text drawn while loading. Each row runs under a scoped trace, so
 * a failure names its row and the later rows still run. The tests themselves create no device or
 * window.
 */
#include "player/LoadingScreen.h"
#include "player/SWindowCaptionState.h"

#include <gtest/gtest.h>

using namespace irr;

namespace
{

TEST(PlayerTextsTest, CaptionComposition)
{
    // While loading, the notes for testing and frame rate are left out, and the loading text
    // follows the title with no separator. Without a document the title is left out too.
    const struct
    {
        const char* Name;
        bool Document;
        bool Loading;
        bool Console;
        bool ShowFrameRate;
        const char* Expected;
    } cases[] = {
        {"no document", false, false, false, false, ""},
        {"loading before the document", false, true, false, false, "Quillstone Engine, Loading..."},
        {"title only", true, false, false, false, "My Game"},
        {"loading with a document", true, true, true, true, "My GameQuillstone Engine, Loading..."},
        {"testing note", true, false, true, false, "My Game - Testing. Press ESCAPE to close"},
        {"frame rate", true, false, false, true, "My Game - FPS:60"},
        {"testing note before the frame rate", true, false, true, true,
         "My Game - Testing. Press ESCAPE to close - FPS:60"},
        {"frame rate needs a document", false, false, false, true, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        SWindowCaptionState state;
        state.HasDevice = true;
        state.HasDocument = c.Document;
        state.Title = "My Game";
        state.Loading = c.Loading;
        state.ConsoleEnabled = c.Console;
        state.ShowFrameRate = c.ShowFrameRate;
        state.FrameRate = 60;
        EXPECT_EQ(state.compose(), c.Expected);
    }
}

TEST(PlayerTextsTest, LoadingTextLosesEveryPlaceholder)
{
    // Removal is a single pass: taking the inner placeholder out of $PROG$PROGRESS$RESS$ joins a
    // new one, which stays. The UTF-8 literal is split because the d would otherwise extend the
    // hex escape.
    const struct
    {
        const char* Text;
        const wchar_t* Drawn;
    } cases[] = {{"Loading $PROGRESS$...", L"Loading ..."},
                 {"$PROGRESS$$PROGRESS$", L""},
                 {"$PROG$PROGRESS$RESS$", L"$PROGRESS$"},
                 {"L\xC3\xA4"
                  "dt \xE2\x80\xA6",
                  L"L\u00E4dt \u2026"},
                 {"", L""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(getLoadingScreenText(c.Text), core::stringw(c.Drawn));
    }
}

} // namespace
