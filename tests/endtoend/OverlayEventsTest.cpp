// Overlays under the real player: a click on an overlay runs its on-click actions, the
// cursor entering it runs its mouse-over actions, and an on-screen key held down reaches a
// key trigger as a key press. Clicks beside the overlay do nothing.

#include "tests/support/CPlayedDocument.h"
#include "tests/support/DocumentJson.h"

#include <gtest/gtest.h>
#include <irrlicht.h>
#include <nlohmann/json.hpp>

#include <string>

using nlohmann::json;

namespace
{

const int SpaceKey = irr::KEY_SPACE;

class OverlayEvents : public ::testing::Test
{
protected:
    void SetUp() override { compileDocument(); }

    //! A scene with a camera, a counting overlay at (20, 20)-(220, 100) and an on-screen
    //! Space key at (300, 20)-(400, 120), whose key press a key trigger counts.
    void compileDocument()
    {
        const json overlayBody = {{"chunk", "body"},       {"Absolute Position", true},
                                  {"Pos X (pixels)", 20},  {"Pos Y (pixels)", 20},
                                  {"Width (pixels)", 200}, {"Height (pixels)", 80}};
        const json keyBody = {{"chunk", "body"},
                              {"Absolute Position", true},
                              {"Pos X (pixels)", 300},
                              {"Pos Y (pixels)", 20},
                              {"Width (pixels)", 100},
                              {"Height (pixels)", 100},
                              {"Input Mode", "Emulate specific single Key"},
                              {"Key", SpaceKey}};
        const json onClick = {{"chunk", "behaviour"},
                              {"typeId", 107},
                              {"BoundingBoxTestOnly", true},
                              {"NoClickWhenOccluded", false},
                              {"Action", countIntoJson("Clicks")}};
        const json onEnter = {{"chunk", "behaviour"},
                              {"typeId", 110},
                              {"BoundingBoxTestOnly", true},
                              {"NoActionWhenOccluded", false},
                              {"ActionOnLeaveMouse", countIntoJson("Left")},
                              {"ActionOnEnterMouse", countIntoJson("Entered")}};
        const json onSpace = {{"chunk", "behaviour"},
                              {"typeId", 112},
                              {"KeyEvent", 0},
                              {"Key", SpaceKey},
                              {"OnlyIfCameraActive", false},
                              {"Action", countIntoJson("Spaces")}};
        const json camera = nodeJson(
            "fcam", 1, "Camera",
            {{{"chunk", "body"},
              {"data",
               {{"base64", "VVVVwFVVVcBVVVXAVVVVQFVVVUBVVVVAAAAAAAAAAAAAAAAAAAAAAAAAgD8AAAAAfNmg"
                           "PwAAAAAAAIA/AIA7RQE="}}}}});
        ASSERT_TRUE(Player.compile(sceneDocumentJson(
            {camera, nodeJson("f2do", 2, "Button", {overlayBody, onClick, onEnter}),
             nodeJson("f2dm", 3, "SpaceKey", {keyBody, onSpace})})));
    }

    //! Plays the document with the input lines on the driver; the variables at exit.
    json play(const std::string& input, const std::string& driver = "null", int frames = 40)
    {
        return dumpedVariables(Player.play(
            "--driver " + driver + " --fixed-step 20 --frames " + std::to_string(frames), input));
    }

    CPlayedDocument Player;
};

} // namespace

TEST_F(OverlayEvents, ClicksAndTheCursorOnAnOverlayRunItsActions)
{
    const json variables = play("100 mouse-move 500 300\n"
                                "150 mouse-down left 500 300\n" // beside every overlay
                                "200 mouse-up left 500 300\n"
                                "250 mouse-move 120 60\n"
                                "300 mouse-down left 120 60\n"
                                "350 mouse-up left 120 60\n"
                                "400 mouse-move 220 100\n" // the corner is inside
                                "450 mouse-down left 220 100\n"
                                "500 mouse-up left 220 100\n");
    EXPECT_EQ(variables.value("Clicks", ""), "2");
    EXPECT_EQ(variables.value("Entered", ""), "1");
    EXPECT_FALSE(variables.contains("Spaces"));
}

TEST_F(OverlayEvents, AnOnScreenKeyHeldDownIsAKeyPress)
{
    const json variables = play("100 mouse-move 350 70\n"
                                "150 mouse-down left 350 70\n"
                                "400 mouse-up left 350 70\n"
                                "440 mouse-move 600 400\n"
                                "450 mouse-down left 600 400\n" // outside: no key
                                "500 mouse-up left 600 400\n"
                                "550 mouse-move 360 80\n"
                                "600 mouse-down left 360 80\n"
                                "650 mouse-up left 360 80\n");
    EXPECT_EQ(variables.value("Spaces", ""), "2");
    EXPECT_FALSE(variables.contains("Clicks"));
}

TEST_F(OverlayEvents, TheCursorEnteringAndLeavingRunsEachListOnEveryDriver)
{
    for (const char* driver : {"null", "opengl"})
    {
        SCOPED_TRACE(driver);
        // Farther apart than the trigger's 200 ms between looks at the cursor.
        const json variables = play("100 mouse-move 500 300\n"
                                    "400 mouse-move 120 60\n"   // in
                                    "700 mouse-move 150 80\n"   // still in
                                    "1000 mouse-move 500 300\n" // out
                                    "1300 mouse-move 60 40\n"   // in
                                    "1600 mouse-move 10 10\n",  // out
                                    driver, 100);
        EXPECT_EQ(variables.value("Entered", ""), "2");
        EXPECT_EQ(variables.value("Left", ""), "2");
    }
}
