// A document's script walks its node tree, changes properties and materials, edits the
// crate's mesh, deletes a node it keeps using, and writes a file, all in the real player;
// the state dump and the written file show the result.

#include "tests/support/HallDocument.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

namespace fs = std::filesystem;
using nlohmann::json;

const std::string BinaryDir = QS_BINARY_DIR;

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

class SceneNodeScript : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Folder = fs::path(BinaryDir) / "tests" / "SceneNodeScript";
        fs::remove_all(Folder);
        fs::create_directories(Folder);
    }

    fs::path Folder;
};

} // namespace

TEST_F(SceneNodeScript, TheScriptWalksChangesAndEditsTheSceneAndWritesAFile)
{
    json document = loadHallDocument();
    std::string script = GlobalScript;
    script.replace(script.find("OUTPUT"), 6, (Folder / "tree.txt").string());
    setGlobalScript(document, script);
    ASSERT_TRUE(compileDocument(document, Folder / "tree.qsd"));
    const fs::path dump = Folder / "state.json";
    const fs::path log = Folder / "player.log";
    const std::string command = "'" + BinaryDir + "/quillstone-player' --document '" +
                                (Folder / "tree.qsd").string() +
                                "' --driver null --fixed-step 20 --frames 5 --dump-state '" +
                                dump.string() + "' --log '" + log.string() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);

    std::stringstream written;
    written << std::ifstream(Folder / "tree.txt").rdbuf();
    EXPECT_EQ(written.str(), "0 fcam Camera\n"
                             "0 flgh Sun\n"
                             "0 fmsh Crate\n"
                             "wireframe true\n"
                             "vertex (10, -15, -10)\n"
                             "vertices 24");

    const json state = json::parse(std::ifstream(dump));
    const json& nodes = state["scenes"][0]["nodes"];
    EXPECT_EQ(findDumpedNode(nodes, "Sun"), nullptr);
    const json* crate = findDumpedNode(nodes, "Crate");
    ASSERT_TRUE(crate);
    EXPECT_EQ((*crate)["scale"], json::array({2.0, 2.0, 2.0}));
    ASSERT_EQ((*crate)["materials"].size(), 1u);
    EXPECT_EQ((*crate)["materials"][0]["wireframe"], true);
    EXPECT_EQ((*crate)["materials"][0]["texture"], "stone.png");

    EXPECT_EQ(dumpedVariables(state)["SunChildren"], "0");

    std::stringstream lines;
    lines << std::ifstream(log).rdbuf();
    EXPECT_NE(lines.str().find("Could not set property, provided scene node is invalid."),
              std::string::npos)
        << lines.str();
    EXPECT_NE(lines.str().find("Could not get child count, provided scene node is invalid."),
              std::string::npos)
        << lines.str();
}
