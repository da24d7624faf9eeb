/*
 * Feeds argument lists to the player's command line parser and checks the options it fills in.
 * Switches with one dash are matched as whole words or by the "-script:" prefix, while those with
 * two dashes take a value from the next argument or after an equals sign. Unknown long switches
 * are collected without failing; bad values make the parse fail with an error text.
 */
#include "player/PlayerCommandLine.h"

#include <gtest/gtest.h>

#include <vector>

using namespace irr;

namespace
{

// The list holds no program name: its first element is already parsed as a switch.
bool parse(std::vector<const char*> args, SPlayerOptions& options, core::stringc& error)
{
    return parsePlayerCommandLine(int(args.size()), args.data(), options, error);
}

TEST(CommandLineTest, SwitchesAreMatchedExactly)
{
    SPlayerOptions o;
    core::stringc error;
    // A different case or a trailing space makes an argument no match, and it is passed over
    // without an error. Of two scripts the last one counts.
    ASSERT_TRUE(parse({"-debug", "-Windowed", "-windowed ", "-script:first.js", "other",
                       "-script:last.js", "-oculusrift"},
                      o, error));
    EXPECT_TRUE(o.Debug);
    EXPECT_FALSE(o.Windowed);
    EXPECT_TRUE(o.HeadMountedDisplay);
    EXPECT_TRUE(o.HasScript);
    EXPECT_EQ(o.ScriptPath, "last.js");

    SPlayerOptions none;
    ASSERT_TRUE(parse({"-windowed", "-script:"}, none, error));
    EXPECT_TRUE(none.Windowed);
    EXPECT_FALSE(none.Debug);
    // HasScript is set apart from the path, so an empty script path differs from no script at all.
    EXPECT_TRUE(none.HasScript);
    EXPECT_EQ(none.ScriptPath, "");
}

TEST(CommandLineTest, AutomationSwitches)
{
    SPlayerOptions o;
    core::stringc error;
    ASSERT_TRUE(parse(
        {"--document",   "d.qsd",     "--driver",   "burnings", "--frames",           "3",
         "--screenshot", "s.png",     "--log",      "l.txt",    "--fixed-step",       "20",
         "--dump-state", "s.json",    "--input",    "i.txt",    "--unknown",          "-debug",
         "--hmd",        "simulated", "--hmd-head", "5,30",     "--first-frame-time", "t.txt"},
        o, error))
        << error.c_str();
    EXPECT_EQ(o.DocumentPath, "d.qsd");
    EXPECT_EQ(o.DriverType, video::EDT_BURNINGSVIDEO);
    EXPECT_EQ(o.FrameLimit, 3u);
    EXPECT_EQ(o.ScreenshotPath, "s.png");
    EXPECT_EQ(o.LogPath, "l.txt");
    EXPECT_EQ(o.FixedStepMs, 20u);
    EXPECT_EQ(o.DumpStatePath, "s.json");
    EXPECT_EQ(o.InputPath, "i.txt");
    // "-debug" follows "--unknown" in the list, so an unknown switch must not swallow the next
    // argument as its value.
    EXPECT_TRUE(o.Debug);
    EXPECT_TRUE(o.SimulatedHeadset);
    // Two numbers are enough; the third angle stays 0.
    EXPECT_EQ(o.HeadOrientation, core::vector3df(5, 30, 0));
    EXPECT_EQ(o.FirstFrameTimePath, "t.txt");
    ASSERT_EQ(o.UnknownSwitches.size(), 1u);
    EXPECT_EQ(o.UnknownSwitches[0], "--unknown");
}

TEST(CommandLineTest, LongOptionsTakeTheirValueAfterAnEqualsSign)
{
    SPlayerOptions o;
    core::stringc error;
    ASSERT_TRUE(
        parse({"--frames=2", "--document=a=b.qsd", "--log=", "--colour=red", "-debug=1"}, o, error))
        << error.c_str();
    EXPECT_EQ(o.FrameLimit, 2u);
    // The split is at the first equals sign; later ones belong to the value.
    EXPECT_EQ(o.DocumentPath, "a=b.qsd");
    EXPECT_EQ(o.LogPath, "");
    // Switches with one dash take no value this way, and "-debug=1" is not listed as unknown
    // either.
    EXPECT_FALSE(o.Debug);
    ASSERT_EQ(o.UnknownSwitches.size(), 1u);
    EXPECT_EQ(o.UnknownSwitches[0], "--colour");
}

TEST(CommandLineTest, BadAutomationValuesFail)
{
    // Covers missing, empty, zero, negative and malformed values, and a value given to a switch
    // that takes none. A screenshot is refused here on its own, though accepted above together
    // with a frame limit.
    const std::vector<std::vector<const char*>> cases = {
        {"--frames"},        {"--frames", "0"},         {"--frames", "-2"},
        {"--frames", "3x"},  {"--driver", "direct3d"},  {"--fixed-step", "0"},
        {"--document"},      {"--screenshot", "s.png"}, {"--frames="},
        {"--help=yes"},      {"--hmd", "rift"},         {"--hmd-head", "1,2,3,4"},
        {"--hmd-head", "up"}};
    for (const auto& args : cases)
    {
        SCOPED_TRACE(args[0] + std::string(" ") + (args.size() > 1 ? args[1] : ""));
        SPlayerOptions o;
        // Fresh for each case, so an error left by an earlier one cannot satisfy the check.
        core::stringc error;
        EXPECT_FALSE(parse(args, o, error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
