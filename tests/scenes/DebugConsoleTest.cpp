/*
 * Checks the player's debug console through the list box it fills, on a device with the null
 * driver. Lines go in through print(), and the tests look at the count, text, selection and
 * visibility of the items. The placement of the box is computed by a static function and is tested
 * without a device.
 */
#include "player/CDebugConsole.h"

#include <gtest/gtest.h>

#include <string>

using namespace irr;

namespace
{

class DebugConsoleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SIrrlichtCreationParameters parameters;
        parameters.DriverType = video::EDT_NULL;
        Device = createDeviceEx(parameters);
        Console = new CDebugConsole(Device->getGUIEnvironment(), {640, 480}, false);
    }
    // The console goes first, because it was created on the GUI environment that belongs to the
    // device.
    void TearDown() override
    {
        delete Console;
        Device->drop();
    }
    gui::IGUIListBox* list() const { return Console->getListBox(); }
    std::wstring item(u32 index) const { return list()->getListItem(index); }

    IrrlichtDevice* Device = nullptr;
    CDebugConsole* Console = nullptr;
};

TEST_F(DebugConsoleTest, HiddenUntilTheFirstLineThenShowsItSelected)
{
    // The title is item 0, so counts in these tests are one higher than the number of printed
    // lines until old lines are removed.
    ASSERT_EQ(list()->getItemCount(), 1u);
    EXPECT_EQ(item(0), L"Quillstone Debug Console");
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(list()->getParent(), Device->getGUIEnvironment()->getRootGUIElement());
    Console->print(L"hello", false);
    EXPECT_TRUE(list()->isVisible());
    EXPECT_EQ(list()->getSelected(), 1);
    // A null text adds no item, even with the second argument true.
    Console->print(nullptr, true);
    EXPECT_EQ(list()->getItemCount(), 2u);
}

TEST_F(DebugConsoleTest, RepeatsWithinTheLastTenLinesAreDropped)
{
    Console->print(L"warning", false);
    Console->print(L"warning", false);
    EXPECT_EQ(list()->getItemCount(), 2u);
    // Nine other lines make "warning" the tenth newest, so the next repeat is still dropped and
    // the count stays 2 + 9 = 11.
    for (int i = 0; i < 9; ++i)
        Console->print((L"other " + std::to_wstring(i)).c_str(), false);
    Console->print(L"warning", false); // still the tenth newest
    EXPECT_EQ(list()->getItemCount(), 11u);
    // This tenth other line pushes "warning" to eleventh place, and printing it again adds an
    // item.
    Console->print(L"other 9", true);
    Console->print(L"warning", false);
    EXPECT_EQ(item(list()->getItemCount() - 1), L"warning");
    // With true as second argument a line is added even though the newest one has the same text.
    Console->print(L"warning", true);
    EXPECT_EQ(item(list()->getItemCount() - 2), L"warning");
    EXPECT_EQ(item(list()->getItemCount() - 1), L"warning");
}

TEST_F(DebugConsoleTest, KeepsTheNewest31Lines)
{
    for (int i = 0; i < 40; ++i)
        Console->print((L"line " + std::to_wstring(i)).c_str(), false);
    ASSERT_EQ(list()->getItemCount(), CDebugConsole::MaxItems);
    EXPECT_EQ(item(0), L"line 9");
    EXPECT_EQ(item(30), L"line 39");
}

TEST(DebugConsolePlacementTest, CornerAndSizeFollowTheWindow)
{
    // The box is 400 by 100 at the top right, so a width of 1024 gives 1024 - 400 = 624 as its
    // left edge. Smaller windows cut it to their own size. With HeadMounted it keeps its size but
    // moves towards the middle: at 1281 by 801 its right edge is 641 and its top is 801 / 4 = 200.
    const struct
    {
        core::dimension2du Window;
        bool HeadMounted;
        core::recti Expected;
    } cases[] = {{{320, 240}, false, {0, 0, 320, 100}},
                 {{1024, 768}, false, {624, 0, 1024, 100}},
                 {{300, 50}, false, {0, 0, 300, 50}},
                 {{1281, 801}, true, {241, 200, 641, 300}}};
    for (const auto& c : cases)
        EXPECT_EQ(CDebugConsole::placement(c.Window, c.HeadMounted), c.Expected)
            << c.Window.Width << "x" << c.Window.Height;
}

} // namespace
