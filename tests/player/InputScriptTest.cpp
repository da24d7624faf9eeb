/*
 * Feeds short scripts to CInputScript and reads back the events they produce. One parse call takes
 * the whole text and fills in an error string; getEvent then returns an event by index and its
 * time through the second argument. The first test covers valid lines, the second shows that a bad
 * line costs only itself.
 */
#include "player/CInputScript.h"

#include <gtest/gtest.h>

using namespace irr;

namespace
{

TEST(InputScriptTest, ParsesEveryKindOfEvent)
{
    CInputScript script;
    core::stringc error;
    script.parse("# a comment\n"
                 "0 mouse-move 10 20\n"
                 "\n"
                 "5 mouse-down right 11 21  # pressed\n"
                 "7 wheel -1.5 12 22\n"
                 "9 mouse-up right 13 23\n"
                 "10 key-down a\n"
                 "10 key-up up\n"
                 "12 key-down F5\n"
                 "13 key-down 38\n",
                 error);
    EXPECT_TRUE(error.empty()) << error.c_str();
    // Ten lines give eight events, as the comment line and the empty line produce none.
    ASSERT_EQ(script.getEventCount(), 8u);
    u32 time = 0;

    const SEvent& move = script.getEvent(0, time);
    EXPECT_EQ(time, 0u);
    EXPECT_EQ(move.MouseInput.Event, EMIE_MOUSE_MOVED);
    EXPECT_EQ(move.MouseInput.X, 10);
    EXPECT_EQ(move.MouseInput.Y, 20);

    const SEvent& down = script.getEvent(1, time);
    EXPECT_EQ(time, 5u);
    EXPECT_EQ(down.MouseInput.Event, EMIE_RMOUSE_PRESSED_DOWN);
    EXPECT_EQ(down.MouseInput.ButtonStates, u32(EMBSM_RIGHT));

    const SEvent& wheel = script.getEvent(2, time);
    EXPECT_EQ(wheel.MouseInput.Event, EMIE_MOUSE_WHEEL);
    EXPECT_FLOAT_EQ(wheel.MouseInput.Wheel, -1.5f);
    // The wheel line names no button; the state comes from the press at 5, which is not released
    // until 9.
    EXPECT_EQ(wheel.MouseInput.ButtonStates, u32(EMBSM_RIGHT));

    const SEvent& up = script.getEvent(3, time);
    EXPECT_EQ(up.MouseInput.Event, EMIE_RMOUSE_LEFT_UP);
    EXPECT_EQ(up.MouseInput.ButtonStates, 0u);

    // Keys may be given as a letter, a name or a number: 38 is the code of KEY_UP, so the last
    // entry matches the key named "up".
    const struct
    {
        EKEY_CODE Key;
        bool Pressed;
    } keys[] = {{KEY_KEY_A, true}, {KEY_UP, false}, {KEY_F5, true}, {KEY_UP, true}};
    for (u32 i = 0; i < 4; ++i)
    {
        const SEvent& key = script.getEvent(4 + i, time);
        EXPECT_EQ(key.EventType, EET_KEY_INPUT_EVENT);
        EXPECT_EQ(key.KeyInput.Key, keys[i].Key);
        EXPECT_EQ(key.KeyInput.PressedDown, keys[i].Pressed);
    }
}

TEST(InputScriptTest, BadLinesAreSkippedAndTheFirstIsReported)
{
    // In turn: no time, unknown action, unknown button, missing coordinate, unknown key, extra
    // word, negative time. The last line is well formed but its time 3 lies before the 4 of the
    // line above it.
    const struct
    {
        const char* Line;
    } cases[] = {{"mouse-move 1 2"}, {"5 jump"},           {"5 mouse-down thumb 1 2"},
                 {"5 mouse-move 1"}, {"5 key-down nokey"}, {"5 key-down a b"},
                 {"-1 key-down a"},  {"3 key-down a"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Line);
        CInputScript script;
        core::stringc error;
        // The bad line sits between two good ones, so the count of 2 shows that parsing went on
        // after it.
        script.parse(core::stringc("4 key-up a\n") + c.Line + "\n6 key-up b\n", error);
        EXPECT_EQ(script.getEventCount(), 2u);
        // The position 7 also proves that the text is there, as find gives -1 when it is not.
        EXPECT_EQ(error.find("line 2"), 7) << error.c_str();
    }
}

} // namespace
