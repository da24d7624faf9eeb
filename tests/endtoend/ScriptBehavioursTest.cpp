// Behaviours on the crate in the real player: a flip-book of four textures, and a
// behaviour written in JavaScript that moves the crate every frame, reads its properties
// of every type, reacts to a replayed key and click, and is gone with its node.

#include "tests/support/CPlayedDocument.h"
#include "tests/support/DocumentJson.h"
#include "tests/support/HallDocument.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace
{

using nlohmann::json;
const char* const Pages[] = {"page0.png", "page1.png", "page2.png", "page3.png"};

const char* const WalkerScript = R"(
function Walker() { this.frames = 0; }
Walker.prototype.onAnimate = function(node, time) {
    this.name = qstGetSceneNodeProperty(node, 'Name');
    ++this.frames;
    var p = qstGetSceneNodeProperty(node, 'Position');
    qstSetSceneNodeProperty(node, 'Position', p.x + this.speed, p.y, p.z);
    qstSetQuillstoneVariable(this.name + 'Frames', this.frames);
    if (this.frames == 1) {
        qstSetQuillstoneVariable(this.name + 'Properties', [this.steps, this.speed, this.label,
            this.active, this.tint, this.up, this.skin, qstGetSceneNodeProperty(this.light, 'Name'),
            typeof this.onDone].join('|'));
        qstInvokeAction(this.onDone);
    }
};
Walker.prototype.onKeyEvent = function(key, down) {
    if (down) qstSetQuillstoneVariable(this.name + 'Key', key);
};
Walker.prototype.onMouseEvent = function(code, wheel) {
    if (code != 0) qstSetQuillstoneVariable(this.name + 'Mouse', code);
};
)";

// A second crate walks too until the global script removes it on the tenth frame.
const char* const GlobalScript = R"(
var frames = 0;
qstRegisterOnFrameEvent(function() {
    if (++frames == 10) qstRemoveSceneNode(qstGetSceneNodeFromName('Second'));
});
)";

const char* const Behaviours = R"([
    {"chunk": "behaviour", "typeId": 109, "Change which material": 1, "TimePerFrame": 100,
     "Material Index to change": 0, "Loop": false, "Textures": [
        {"Texture": "page0.png"}, {"Texture": "page1.png"}, {"Texture": "page2.png"},
        {"Texture": "page3.png"}]},
    {"chunk": "behaviour", "typeId": 117, "ScriptClass": "Walker", "Properties": [
        {"type": 0, "name": "steps", "value": 3},
        {"type": 1, "name": "speed", "value": 0.5},
        {"type": 2, "name": "label", "value": "say \"hi\""},
        {"type": 3, "name": "active", "value": 1},
        {"type": 5, "name": "tint", "value": -16711936},
        {"type": 6, "name": "up", "value": [0, 1, 0]},
        {"type": 7, "name": "skin", "value": "page1.png"},
        {"type": 8, "name": "light", "value": 2},
        {"type": 9, "name": "onDone", "value": [
            {"typeId": 7, "JavaScript": "qstSetQuillstoneVariable('Invoked', 'yes');"}]}]}
])";

class ScriptBehaviours : public ::testing::Test
{
protected:
    void SetUp() override
    {
        json document = loadHallDocument();
        const std::string stone = document["embeddedFiles"][0]["file"];
        for (const char* page : Pages)
            document["embeddedFiles"].push_back(
                {{"chunk", "file"}, {"kind", "texture"}, {"name", page}, {"file", stone}});
        document["embeddedFiles"].push_back(
            {{"chunk", "file"}, {"kind", "script"}, {"name", "walker.js"}, {"text", WalkerScript}});
        setGlobalScript(document, GlobalScript);
        json& scene = *findChunk(document, "scene");
        json& crate = *findChunk(scene, "node", "Crate");
        for (const json& behaviour : json::parse(Behaviours))
            crate["items"].push_back(behaviour);
        json second = crate;
        second["name"] = "Second";
        second["id"] = 4;
        second["position"] = json::array({0.0, 5.0, 0.0});
        // The scene's root node is its first node.
        (*findChunk(scene, "node"))["items"].push_back(second);
        ASSERT_TRUE(Player.compile(document));
    }

    //! Runs the player for that many frames of 20 ms; the state dump.
    json run(int frames, const std::string& input = "")
    {
        return Player.play("--driver null --fixed-step 20 --frames " + std::to_string(frames),
                           input);
    }

    static std::string crateTexture(const json& state)
    {
        const json* crate = findDumpedNode(state["scenes"][0]["nodes"], "Crate");
        return crate ? (*crate)["materials"][0]["texture"].get<std::string>() : "<no crate>";
    }

    CPlayedDocument Player;
};

} // namespace

TEST_F(ScriptBehaviours, TheFlipBookShowsEachPageForItsTimeAndStopsOnTheLast)
{
    const json first = run(1);
    const int start = first["engineTime"];
    EXPECT_EQ(crateTexture(first), "page0.png");
    const std::pair<int, const char*> pages[] = {
        {14, "page2.png"}, {20, "page3.png"}, {30, "page3.png"}};
    for (const auto& page : pages)
    {
        const json state = run(page.first);
        SCOPED_TRACE(page.first);
        EXPECT_EQ(int(state["engineTime"]) - start, 20 * (page.first - 1));
        EXPECT_EQ(crateTexture(state), page.second);
    }
}

TEST_F(ScriptBehaviours, AScriptBehaviourMovesItsNodeReadsItsPropertiesAndTakesEvents)
{
    const json state = run(20, "100 key-down A\n120 key-up A\n"
                               "140 mouse-down right 10 10\n160 mouse-up right 10 10\n"
                               "300 key-down B\n320 key-up B\n");
    const json& nodes = state["scenes"][0]["nodes"];
    const json* crate = findDumpedNode(nodes, "Crate");
    ASSERT_TRUE(crate);
    EXPECT_EQ(findDumpedNode(nodes, "Second"), nullptr);
    json variables = dumpedVariables(state);
    EXPECT_EQ(variables["CrateFrames"], "20");
    EXPECT_DOUBLE_EQ((*crate)["position"][0].get<double>(), 10.0);
    EXPECT_EQ(variables["CrateProperties"],
              "3|0.5|say \"hi\"|true|-16711936|(0, 1, 0)|page1.png|Sun|number");
    EXPECT_EQ(variables["Invoked"], "yes");
    EXPECT_EQ(variables["CrateKey"], "66");
    EXPECT_EQ(variables["CrateMouse"], "4");
    // The second crate's object got the early events and no frame or event after its node
    // was deleted: queued after the tenth frame's drawing, it goes at the end of the next.
    EXPECT_EQ(variables["SecondKey"], "65");
    EXPECT_EQ(variables["SecondMouse"], "4");
    EXPECT_EQ(variables["SecondFrames"], "11");
}
