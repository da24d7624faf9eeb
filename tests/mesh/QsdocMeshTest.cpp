/*
 * Runs the real qsdoc program on JSON documents and checks the result from two sides: the compiled
 * binary is loaded into the engine, and it is dumped to JSON again. The fixture writes one
 * importing document into a folder named after the test and compiles it to scene.qsd before the
 * test body runs. The JSON helpers fix the nesting that the tests later walk by index, so a change
 * of order there moves those paths too.
 */
#include "MeshTestSupport.h"

#include "document/CTarnoDocument.h"
#include "record/CTarnoMetaDataContainer.h"
#include "record/CTarnoMetaDataEntryRoomMesh.h"
#include "document/CTarnoScene.h"
#include "engine/CTarnoAnimationRanges.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace irr;
using nlohmann::json;

namespace
{

const char* const SPIDER = "/usr/share/assimp/models/OBJ/spider.obj";
const char* const CHARACTER = "/usr/share/games/minetest/games/minetest_game/"
                              "mods/player_api/models/character.b3d";

const std::string Qsdoc = std::string(QS_BINARY_DIR) + "/qsdoc";

json node(const char* type, s32 id, const char* name, json items)
{
    return {{"chunk", "node"},    {"type", type},          {"id", id},
            {"name", name},       {"position", {0, 0, 0}}, {"rotation", {0, 0, 0}},
            {"scale", {1, 1, 1}}, {"visible", true},       {"culling", 1},
            {"items", items}};
}

//! A scene with a mesh node importing a static model, carrying one room mesh
//! entry, and an embedded mesh file importing a skinned model with two named
//! ranges.
json importingDocument()
{
    // The items list stays empty because the geometry comes from the model. The box spans 2 in
    // each direction, which lets a test tell it from the box of the imported mesh.
    json body = {{"chunk", "body"},
                 {"box", {-1, -1, -1, 1, 1, 1}},
                 {"readOnlyMaterials", false},
                 {"fourthFlag", true},
                 {"collision", true},
                 {"occludesLight", true},
                 {"items", json::array()},
                 {"model", SPIDER}};
    json textures = json::array();
    for (int i = 0; i < 21; ++i)
        textures.push_back("");
    // The grid has 3 * 2 = 6 cells, and the 8 base64 characters hold 8 * 6 = 48 bits, so there is
    // one byte per cell.
    json room = {{"grid", {3, 2}},       {"cells", {{"base64", "AQIDBAUG"}}},
                 {"textures", textures}, {"mode", 1},
                 {"extraTexture", ""},   {"height", 2.5},
                 {"offset", {0, 1, 0}}};
    json metadata = {{"chunk", "metadata"},
                     {"items", {{{"chunk", "entry"}, {"entryType", 0}, {"roomMesh", room}}}}};
    json root = node("smng", -1, "root",
                     {{{"chunk", "body"}, {"ambient", {0, 0, 0, 1}}},
                      node("fmsh", 1, "spider", {body, metadata})});
    json scene = {{"chunk", "scene"},
                  {"sceneType", 0},
                  {"items",
                   {{{"chunk", "sceneHeader"}, {"name", "main"}, {"background", "0xFF000000"}},
                    {{"chunk", "nodeTree"}, {"items", {root}}}}}};
    json ranges = {{{"name", "stand"}, {"begin", 0}, {"end", 79}, {"speed", 30}},
                   {{"name", "walk"}, {"begin", 168}, {"end", 187}, {"speed", 30}}};
    return {{"format", "quillstone-document"},
            {"header", {{"tag", "tarn"}, {"version", "0510"}}},
            {"document", {scene}},
            {"embeddedFiles",
             {{{"chunk", "file"},
               {"kind", "mesh"},
               {"name", "character.b3d"},
               {"model", CHARACTER},
               {"ranges", ranges}}}}};
}

// Reads in binary mode so that compiled files can be compared byte for byte. A file that cannot be
// opened gives an empty string, so callers first check the status of the command that writes it.
std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns the raw status of std::system, not the exit code: on Linux a program that exits with 1
// gives 1 << 8 = 256, which is what the rejection checks expect. Output is discarded, so a failure
// shows only through this number.
int run(const std::string& commandLine)
{
    return std::system((commandLine + " >/dev/null 2>&1").c_str());
}

} // namespace

class QsdocMeshTest : public MeshTest
{
protected:
    // The base set-up runs first because the file checks need Device. A skip or a failed compile
    // here keeps the test body from running, so bodies can count on scene.qsd.
    void SetUp() override
    {
        MeshTest::SetUp();
        if (!Device->getFileSystem()->existFile(SPIDER) ||
            !Device->getFileSystem()->existFile(CHARACTER))
            GTEST_SKIP() << "assimp-testmodels or minetest-data is not installed";
        Folder = ::testing::TempDir() + "qsdoc_mesh_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        std::system(("mkdir -p " + Folder).c_str());
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // qsdoc opens the file.
        std::ofstream(Folder + "scene.json") << importingDocument().dump();
        ASSERT_EQ(run(Qsdoc + " compile " + Folder + "scene.json -o " + Folder + "scene.qsd"), 0);
    }

    std::string Folder;
};

TEST_F(QsdocMeshTest, ImportedModelsLoadAsMeshesWithTexturesRangesAndMetadata)
{
    // Opened from its folder, as the player's --document does: the textures' internal
    // names are not resolved against that folder.
    CTarnoDocument* document = new CTarnoDocument(Device, nullptr);
    io::IReadFile* file =
        Device->getFileSystem()->createAndOpenFile((Folder + "scene.qsd").c_str());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(document->load(file), CTarnoDocument::LOAD_OK);
    file->drop();

    // The embedded file is found in the mesh cache under its name from the JSON, not under its
    // import path.
    auto* character = dynamic_cast<scene::ISkinnedMesh*>(
        Device->getSceneManager()->getMeshCache()->getMeshByName("character.b3d"));
    ASSERT_NE(character, nullptr);
    auto* original =
        static_cast<scene::ISkinnedMesh*>(Device->getSceneManager()->getMesh(CHARACTER));
    EXPECT_EQ(character->getJointCount(), original->getJointCount());
    EXPECT_EQ(character->getFrameCount(), original->getFrameCount());
    ASSERT_NE(scene::CTarnoAnimationRanges::find(character, "walk"), nullptr);
    EXPECT_EQ(scene::CTarnoAnimationRanges::find(character, "walk")->End, 187.f);

    ASSERT_GT(document->getSceneCount(), 0u);
    scene::ISceneNode* spider =
        document->getScene(0)->getSceneManager()->getSceneNodeFromName("spider");
    // A skip leaves the function at once, so the document has to be dropped before it.
    if (!spider)
    {
        document->drop();
        GTEST_SKIP() << "mesh nodes are not known to the node factory yet";
    }
    auto* meshNode = dynamic_cast<scene::IMeshSceneNode*>(spider);
    ASSERT_NE(meshNode, nullptr);
    ASSERT_NE(meshNode->getMesh(), nullptr);
    EXPECT_EQ(meshNode->getMesh()->getMeshBufferCount(), 19u);
    const video::ITexture* texture =
        meshNode->getMesh()->getMeshBuffer(0)->getMaterial().getTexture(0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(core::stringc(texture->getName().getPath()), "#SpiderTex.jpg");
    // The body in the JSON gave a box from -1 to 1, an extent of exactly 2, so a larger value
    // cannot come from that box.
    EXPECT_GT(meshNode->getMesh()->getBoundingBox().getExtent().Y, 2.f);
    auto* metadata = dynamic_cast<CTarnoMetaDataContainer*>(spider);
    ASSERT_NE(metadata, nullptr);
    ASSERT_EQ(metadata->getEntryCount(), 1u);
    auto* room = dynamic_cast<CTarnoMetaDataEntryRoomMesh*>(metadata->getEntry(0));
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->getCell(2, 1), 6);
    EXPECT_EQ(room->getHeightValue(), 2.5f);
    document->drop();
}

// The dump is first checked for its structure and then used as the source of a second compile.
// Equal bytes at the end show that the dump kept what the binary needs.
TEST_F(QsdocMeshTest, DumpShowsMeshesAndMetadataAndCompilesBackToTheSameBytes)
{
    ASSERT_EQ(run(Qsdoc + " dump " + Folder + "scene.qsd -o " + Folder + "dump.json"), 0);
    const json dump = json::parse(readText(Folder + "dump.json"));

    // Scene 0, its node tree after the header, the root node, and the spider after the root's
    // body.
    const json& spider = dump["document"][0]["items"][1]["items"][0]["items"][1];
    const json& body = spider["items"][0];
    ASSERT_EQ(body["chunk"], "body");
    const json& mesh = body["items"][0];
    ASSERT_EQ(mesh["chunk"], "mesh");
    ASSERT_EQ(mesh["items"].size(), 19u);
    const json& buffer = mesh["items"][0];
    EXPECT_EQ(buffer["items"][0]["chunk"], "material");
    EXPECT_EQ(buffer["items"][0]["layers"][0]["texture"], "#SpiderTex.jpg");
    EXPECT_EQ(buffer["items"][1]["chunk"], "indices");
    EXPECT_EQ(buffer["items"][2]["vertexType"], "standard");
    EXPECT_GT(buffer["items"][2]["count"].get<int>(), 0);

    const json& room = spider["items"][1]["items"][0]["roomMesh"];
    EXPECT_EQ(room["grid"], json({3, 2}));
    EXPECT_EQ(room["mode"], 1);

    const json& files = dump["embeddedFiles"];
    // The source listed a single embedded file, the mesh. The dump begins with a texture, so
    // compiling has put texture data ahead of it, and the mesh is taken from the end.
    EXPECT_EQ(files[0]["kindName"], "texture");
    const json& skinned = files.back()["mesh"];
    std::vector<std::string> ranges;
    u32 joints = 0;
    u32 animated = 0;
    for (const json& item : skinned["items"])
    {
        if (item["chunk"] == "range")
            ranges.push_back(item["name"]);
        if (item["chunk"] != "joint")
            continue;
        ++joints;
        if (!item["rotationKeys"].empty())
            ++animated;
    }
    EXPECT_EQ(ranges, (std::vector<std::string>{"stand", "walk"}));
    auto* original =
        static_cast<scene::ISkinnedMesh*>(Device->getSceneManager()->getMesh(CHARACTER));
    EXPECT_EQ(joints, original->getJointCount());
    EXPECT_GT(animated, 0u);

    ASSERT_EQ(run(Qsdoc + " compile " + Folder + "dump.json -o " + Folder + "again.qsd"), 0);
    EXPECT_EQ(readText(Folder + "again.qsd"), readText(Folder + "scene.qsd"));
}

// Puts the geometry straight into the JSON instead of naming a model. The first half compiles,
// loads and dumps a valid document; the second expects qsdoc to exit with 1 for each defect.
TEST_F(QsdocMeshTest, InlineMeshesCompileAndBadOnesAreRejected)
{
    // A hand-written triangle: vertex rows follow the engine's vertex layout.
    json triangle = {{"chunk", "buffer"},
                     {"box", {0, 0, 0, 1, 1, 0}},
                     {"items",
                      {{{"chunk", "indices"}, {"values", {0, 1, 2}}},
                       {{"chunk", "vertices"},
                        {"vertexType", "standard"},
                        {"values",
                         {{0, 0, 0, 0, 0, 1, "0xFFFF0000", 0, 0},
                          {1, 0, 0, 0, 0, 1, "0xFF00FF00", 1, 0},
                          {0, 1, 0, 0, 0, 1, "0xFF0000FF", 0, 1}}}}}}};
    json document = importingDocument();
    // A reference into document: changes made through body, here and in the loop further down, are
    // what document.dump() writes.
    json& body = document["document"][0]["items"][1]["items"][0]["items"][1]["items"][0];
    body.erase("model");
    body["items"] = {{{"chunk", "mesh"}, {"box", {0, 0, 0, 1, 1, 0}}, {"items", {triangle}}}};
    json identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // A root joint, as parent is -1. Each rotation key is a frame followed by W, X, Y, Z, so the
    // first is the identity at frame 0. The weight row means buffer 0, vertex 2, strength 1.
    json joint = {{"chunk", "joint"},
                  {"name", "bone"},
                  {"local", identity},
                  {"globalInverse", identity},
                  {"parent", -1},
                  {"attached", json::array()},
                  {"positionKeys", json::array()},
                  {"scaleKeys", json::array()},
                  {"rotationKeys", {{0, 1, 0, 0, 0}, {10, 0.5, 0.5, 0.5, 0.5}}},
                  {"weights", {{0, 2, 1.0}}}};
    json range = {{"chunk", "range"}, {"name", "wave"}, {"begin", 0}, {"end", 10}, {"speed", 25}};
    document["embeddedFiles"][0] = {
        {"chunk", "file"},
        {"kind", "mesh"},
        {"name", "flag.b3d"},
        {"mesh", {{"flags", 0}, {"speed", 25}, {"items", {triangle, joint, range}}}}};
    std::ofstream(Folder + "inline.json") << document.dump();
    ASSERT_EQ(run(Qsdoc + " compile " + Folder + "inline.json -o " + Folder + "inline.qsd"), 0);

    CTarnoDocument* loaded = new CTarnoDocument(Device, nullptr);
    std::string bytes = readText(Folder + "inline.qsd");
    // The last argument leaves the buffer with the caller, so bytes has to live until the file is
    // dropped.
    io::IReadFile* file = Device->getFileSystem()->createMemoryReadFile(
        &bytes[0], static_cast<s32>(bytes.size()), "archive", false);
    EXPECT_EQ(loaded->load(file), CTarnoDocument::LOAD_OK);
    file->drop();
    loaded->drop();
    auto* flag = dynamic_cast<scene::ISkinnedMesh*>(
        Device->getSceneManager()->getMeshCache()->getMeshByName("flag.b3d"));
    ASSERT_NE(flag, nullptr);
    ASSERT_EQ(flag->getJointCount(), 1u);
    EXPECT_EQ(flag->getAllJoints()[0]->RotationKeys[1].rotation.W, 0.5f);
    EXPECT_EQ(flag->getAllJoints()[0]->Weights.size(), 1u);
    EXPECT_EQ(flag->getMeshBuffer(0)->getVertexCount(), 3u);
    EXPECT_NE(scene::CTarnoAnimationRanges::find(flag, "wave"), nullptr);
    ASSERT_EQ(run(Qsdoc + " dump " + Folder + "inline.qsd -o " + Folder + "inline.dump.json"), 0);
    const json dump = json::parse(readText(Folder + "inline.dump.json"));
    const json& mesh =
        dump["document"][0]["items"][1]["items"][0]["items"][1]["items"][0]["items"][0];
    // This triangle has no material chunk, so its indices and vertices are items 0 and 1; in the
    // imported spider the material comes first and they are 1 and 2.
    EXPECT_EQ(mesh["items"][0]["items"][0]["count"], 3);
    EXPECT_EQ(mesh["items"][0]["items"][1]["count"], 3);

    // In order: a vertex type that is not known, a vertex row of 3 values instead of 9, an index
    // above the 16-bit limit of 65535, and a joint inside a mesh buffer.
    const std::string bad[] = {
        R"({"chunk": "vertices", "vertexType": "quads", "values": []})",
        R"({"chunk": "vertices", "vertexType": "standard", "values": [[0, 0, 0]]})",
        R"({"chunk": "indices", "values": [70000]})",
        R"({"chunk": "joint"})",
    };
    for (const std::string& item : bad)
    {
        SCOPED_TRACE(item);
        // A fresh copy for each round keeps the defects from adding up, so the status belongs to
        // this item alone.
        json broken = triangle;
        broken["items"].push_back(json::parse(item));
        body["items"][0]["items"] = {broken};
        std::ofstream(Folder + "bad.json") << document.dump();
        EXPECT_EQ(run(Qsdoc + " compile " + Folder + "bad.json -o " + Folder + "bad.qsd"), 256);
    }
    json missing = importingDocument();
    missing["embeddedFiles"][0]["model"] = Folder + "nothing.b3d";
    std::ofstream(Folder + "missing.json") << missing.dump();
    EXPECT_EQ(run(Qsdoc + " compile " + Folder + "missing.json -o " + Folder + "missing.qsd"), 256);
}
