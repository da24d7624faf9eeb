// Scripts drive the real player: the global script, an embedded script file, a frame
// function, key and mouse handlers, an execute-JavaScript action and an extension-script
// action change nodes and variables, which the state dump shows; a script error is logged
// and the run goes on.

#include "tests/support/CPlayedDocument.h"
#include "tests/support/DocumentJson.h"
#include "tests/support/HallDocument.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace
{

using nlohmann::json;

// Handlers are registered both as a function and by name. Each event writes a variable of its own,
// so a later event cannot hide an earlier one from the dump, which is taken only at exit.
const char* const GlobalScript = R"(
qstSetSceneNodeProperty(qstGetSceneNodeFromName('Crate'), 'Position', 5, 6, 7);
qstSetQuillstoneVariable('Greeting', 'hello');
var frames = 0;
qstRegisterOnFrameEvent(function() { ++frames; qstSetQuillstoneVariable('Frames', frames); });
function onKey(key) { qstSetQuillstoneVariable('LastKey', key); }
qstRegisterKeyDownEvent('onKey');
function onButtonUp(button) { qstSetQuillstoneVariable('LastButton', button); }
qstRegisterMouseUpEvent('onButtonUp');
function onKeyUp(key) { qstSetQuillstoneVariable('KeyUp', key); }
qstRegisterKeyUpEvent('onKeyUp');
function onButtonDown(button) {
    qstSetQuillstoneVariable('ButtonDown', button + ' at ' + qstGetMousePosX() + ',' + qstGetMousePosY());
}
qstRegisterMouseDownEvent('onButtonDown');
)";

// An extension script class, run by an extension-script action with its properties.
const char* const EmbeddedScript =
    R"(qstSetSceneNodeProperty(qstGetSceneNodeFromName('Sun'), 'Visible', false);
function Mover() {}
Mover.prototype.execute = function(node) {
    qstSetSceneNodeProperty(this.what, 'Position', this.to.x, this.to.y, this.to.z);
    qstSetQuillstoneVariable('MovedBy', qstGetSceneNodeProperty(node, 'Name') + ' ' + this.note);
};
null.oops;)";

// The third action needs Mover, which the embedded script defines. Its node argument is the crate
// that carries the action, while the node it moves is the one with id 2, the Sun.
const char* const FirstFrameActions = R"([
    {"typeId": 7, "JavaScript":
        "qstSetQuillstoneVariable('FromAction', 2.5); qstSetSceneNodeProperty(qstGetSceneNodeFromName('Crate'), 'Rotation', 0, 90, 0);"},
    {"typeId": 8, "URL": "http://example.org/", "Target": "_blank"},
    {"typeId": 24, "ScriptClass": "Mover", "Properties": [
        {"type": 8, "name": "what", "value": 2},
        {"type": 6, "name": "to", "value": [1, 2, 3]},
        {"type": 2, "name": "note", "value": "said \"go\""}]}
])";

class ScriptedScene : public ::testing::Test
{
protected:
    void SetUp() override { makeDocument(); }

    //! The demo's hall with scripts and a first-frame trigger on the crate.
    void makeDocument()
    {
        json document = loadHallDocument();
        setGlobalScript(document, GlobalScript);
        // The name given here is the one that the log puts in front of the script's error.
        document["embeddedFiles"].push_back({{"chunk", "file"},
                                             {"kind", "script"},
                                             {"name", "extra.js"},
                                             {"text", EmbeddedScript}});
        (*findChunk(document, "node", "Crate"))["items"].push_back(
            {{"chunk", "behaviour"},
             {"typeId", 116},
             {"AlsoOnReload", false},
             {"Action", json::parse(FirstFrameActions)}});
        // A failed assertion returns only from this function, but as it runs within SetUp,
        // GoogleTest then skips the test body.
        ASSERT_TRUE(Player.compile(document));
    }

    CPlayedDocument Player;
};

} // namespace

TEST_F(ScriptedScene, ScriptsChangeNodesAndVariablesAndErrorsAreLogged)
{
    // Twelve steps of 20 ms cover 240 ms, enough for the last input at 160 ms to be handled before
    // the exit.
    const SPlayerRun run = Player.run("--driver null --fixed-step 20 --frames 12",
                                      "100 key-down A\n120 key-up A\n140 mouse-down right 10 10\n"
                                      "160 mouse-up right 10 10\n");
    ASSERT_EQ(run.Status, 0) << run.Errors;

    const json& state = run.State;
    const json& nodes = state["scenes"][0]["nodes"];
    const json* crate = findDumpedNode(nodes, "Crate");
    const json* sun = findDumpedNode(nodes, "Sun");
    // Both pointers are dereferenced below, so a missing node has to end the test here.
    ASSERT_TRUE(crate && sun);
    // Set by the global script; Mover leaves it alone, since it moves the Sun.
    EXPECT_EQ((*crate)["position"], json::array({5.0, 6.0, 7.0}));
    EXPECT_EQ((*crate)["rotation"], json::array({0.0, 90.0, 0.0}));
    // The embedded script hides the Sun in its first statement, which keeps its effect although
    // the script fails at its end.
    EXPECT_EQ((*sun)["visible"], false);
    EXPECT_EQ((*sun)["position"], json::array({1.0, 2.0, 3.0}));

    json variables = dumpedVariables(state);
    EXPECT_EQ(variables["Greeting"], "hello");
    // The fraction 2.5 is stored with six decimals, while the whole numbers below carry none.
    EXPECT_EQ(variables["FromAction"], "2.500000");
    // The function counts one call for each of the 12 frames, the first included.
    EXPECT_EQ(variables["Frames"], "12");
    EXPECT_EQ(variables["LastKey"], "65");
    EXPECT_EQ(variables["LastButton"], "1");
    EXPECT_EQ(variables["KeyUp"], "65");
    // The handler asks for the mouse position itself, so the position must already be that of the
    // click when it runs.
    EXPECT_EQ(variables["ButtonDown"], "1 at 10,10");
    // The quotes in the note must survive the JSON, the compiled document and the handover to the
    // script object.
    EXPECT_EQ(variables["MovedBy"], "Crate said \"go\"");

    EXPECT_NE(run.Log.find("extra.js:7:TypeError: null has no properties"), std::string::npos)
        << run.Log;
    // The web page action only leaves this line in the log, and the Mover action listed after it
    // still runs, as MovedBy shows.
    EXPECT_NE(run.Log.find("Web page not opened in an automated run: http://example.org/"),
              std::string::npos)
        << run.Log;
}
