// A document's script walks its node tree, changes properties and materials, edits the
// crate's mesh, deletes a node it keeps using, and writes a file, all in the real player;
// the state dump and the written file show the result.

#include "tests/support/CPlayedDocument.h"
#include "tests/support/HallDocument.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace
{

using nlohmann::json;

// OUTPUT is replaced by the path of the file the script writes.
const char* const GlobalScript = R"(
var names = [];
function walk(node, depth) {
    for (var i = 0; i < qstGetSceneNodeChildCount(node); ++i) {
        var child = qstGetChildSceneNode(node, i);
        names.push(depth + ' ' + qstGetSceneNodeType(child) + ' ' +
                   qstGetSceneNodeProperty(child, 'Name'));
        walk(child, depth + 1);
    }
}
walk(qstGetRootSceneNode(), 0);

var crate = qstGetSceneNodeFromName('Crate');
qstSetSceneNodeProperty(crate, 'Scale', 2, 2, 2);
qstSetSceneNodeMaterialProperty(crate, 0, 'Wireframe', true);
names.push('wireframe ' + qstGetSceneNodeMaterialProperty(crate, 0, 'Wireframe'));

var first = qstGetMeshBufferVertexPosition(crate, 0, 0);
qstSetMeshBufferVertexPosition(crate, 0, 0, new vector3d(first.x, first.y - 5, first.z));
qstUpdateSceneNodeBoundingBox(crate);
names.push('vertex ' + qstGetMeshBufferVertexPosition(crate, 0, 0));
names.push('vertices ' + qstGetMeshBufferVertexCount(crate, 0));

var sun = qstGetSceneNodeFromName('Sun');
qstRemoveSceneNode(sun);
var frames = 0;
qstRegisterOnFrameEvent(function() {
    if (++frames == 3) {
        qstSetSceneNodeProperty(sun, 'Visible', false);
        qstSetQuillstoneVariable('SunChildren', qstGetSceneNodeChildCount(sun));
    }
});
qstWriteFileContent('OUTPUT', names.join('\n'));
)";

} // namespace

// The removal of Sun happens while the global script loads and its later use happens in a frame
// handler, so the test covers a script variable that outlives its node.
TEST(SceneNodeScript, TheScriptWalksChangesAndEditsTheSceneAndWritesAFile)
{
    CPlayedDocument player;
    json document = loadHallDocument();
    std::string script = GlobalScript;
    // The marker must be present, since replace throws std::out_of_range when find returns npos; 6
    // is the length of OUTPUT. The path lands inside a single-quoted JavaScript string.
    script.replace(script.find("OUTPUT"), 6, player.file("tree.txt").string());
    setGlobalScript(document, script);
    ASSERT_TRUE(player.compile(document));
    // Five frames let the script's counter reach 3, the frame on which it touches the removed
    // node.
    const SPlayerRun run = player.run("--driver null --fixed-step 20 --frames 5");
    ASSERT_EQ(run.Status, 0) << run.Errors;

    // Sun is listed because the walk runs before the removal. Each depth is 0 as the three nodes
    // hang directly from the root. The first vertex had y = -10 and the script took off 5, giving
    // -15; the scale of 2 set earlier does not show in mesh coordinates. The 24 vertices are four
    // for each of the cube's six faces.
    EXPECT_EQ(CPlayedDocument::text(player.file("tree.txt")), "0 fcam Camera\n"
                                                              "0 flgh Sun\n"
                                                              "0 fmsh Crate\n"
                                                              "wireframe true\n"
                                                              "vertex (10, -15, -10)\n"
                                                              "vertices 24");

    const json& state = run.State;
    const json& nodes = state["scenes"][0]["nodes"];
    EXPECT_EQ(findDumpedNode(nodes, "Sun"), nullptr);
    const json* crate = findDumpedNode(nodes, "Crate");
    ASSERT_TRUE(crate);
    EXPECT_EQ((*crate)["scale"], json::array({2.0, 2.0, 2.0}));
    // Fatal, because indexing a const json array past its end is undefined.
    ASSERT_EQ((*crate)["materials"].size(), 1u);
    EXPECT_EQ((*crate)["materials"][0]["wireframe"], true);
    EXPECT_EQ((*crate)["materials"][0]["texture"], "stone.png");

    // The handler stores this after its call on the removed node, so the value also shows that the
    // failed call did not end the handler.
    EXPECT_EQ(dumpedVariables(state)["SunChildren"], "0");

    EXPECT_NE(run.Log.find("Could not set property, provided scene node is invalid."),
              std::string::npos)
        << run.Log;
    EXPECT_NE(run.Log.find("Could not get child count, provided scene node is invalid."),
              std::string::npos)
        << run.Log;
}
