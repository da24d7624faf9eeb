// qsdoc compile importing models as a new user does: files that make the engine's loaders
// hang or grow, models without geometry, textures whose case differs or that are missing,
// models whose textures are relative to them. Runs the real qsdoc.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using nlohmann::json;

namespace
{

namespace fs = std::filesystem;

const std::string Models = "/usr/share/assimp/models/";

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

//! A document of one scene whose mesh node imports model.
json documentImporting(const std::string& model)
{
    const auto node = [](const char* type, int id, json items)
    {
        return json{{"chunk", "node"},    {"type", type},          {"id", id},
                    {"name", "n"},        {"position", {0, 0, 0}}, {"rotation", {0, 0, 0}},
                    {"scale", {1, 1, 1}}, {"visible", true},       {"culling", 1},
                    {"items", items}};
    };
    const json body = {{"chunk", "body"},
                       {"box", {-1, -1, -1, 1, 1, 1}},
                       {"readOnlyMaterials", false},
                       {"fourthFlag", true},
                       {"collision", true},
                       {"occludesLight", true},
                       {"items", json::array()},
                       {"model", model}};
    const json root = node(
        "smng", -1,
        {{{"chunk", "body"}, {"ambient", {0, 0, 0, 1}}}, node("fmsh", 1, json::array({body}))});
    const json scene = {
        {"chunk", "scene"},
        {"sceneType", 0},
        {"items",
         {{{"chunk", "sceneHeader"}, {"name", "main"}, {"background", "0xFF000000"}},
          {{"chunk", "nodeTree"}, {"items", {root}}}}}};
    return {{"format", "quillstone-document"},
            {"header", {{"tag", "tarn"}, {"version", "0510"}}},
            {"document", {scene}}};
}

class QsdocModelImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(Models + "OBJ/spider.obj"))
            GTEST_SKIP() << "assimp-testmodels is not installed";
        Folder = fs::path(QS_BINARY_DIR) / "tests" /
                 ("qsdoc_import_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(Folder);
        fs::create_directories(Folder / "elsewhere");
    }
    void TearDown() override { fs::remove_all(Folder); }

    //! Compiles a document importing model, run from another folder; the exit status.
    int compile(const std::string& model, const std::string& options = "")
    {
        std::ofstream(Folder / "scene.json") << documentImporting(model).dump();
        const int raw = std::system(
            ("cd " + (Folder / "elsewhere").string() + " && " + QS_BINARY_DIR + "/qsdoc compile " +
             (Folder / "scene.json").string() + " -o " + (Folder / "scene.qsd").string() + " " +
             options + " >/dev/null 2>" + (Folder / "errors.txt").string())
                .c_str());
        Errors = readAll(Folder / "errors.txt");
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }

    //! The names of the textures the compiled document embeds.
    std::vector<std::string> embeddedTextures() const
    {
        const int raw =
            std::system((std::string(QS_BINARY_DIR) + "/qsdoc dump " +
                         (Folder / "scene.qsd").string() + " -o " + (Folder / "dump.json").string())
                            .c_str());
        EXPECT_EQ(raw, 0);
        std::vector<std::string> names;
        const json dump = json::parse(readAll(Folder / "dump.json"));
        for (const json& file : dump.value("embeddedFiles", json::array()))
            if (file["kindName"] == "texture")
                names.push_back(file["name"]);
        return names;
    }

    fs::path Folder;
    std::string Errors;
};

TEST_F(QsdocModelImportTest, ModelsThatHangGrowOrHoldNothingFailNamingTheFile)
{
    // The model that grows gets time enough to reach the memory limit in a slow build too.
    const struct
    {
        const char* Model;
        const char* Limits;
        const char* Reason;
    } cases[] = {
        {"LWO/LWOB/sphere_with_mat_gloss_10pc.lwo", "--import-time-limit 3",
         ": it took more than 3 seconds"},
        {"CSM/ThomasFechten.csm", "--import-time-limit 120",
         ": it needed more than 1024 MB of memory"},
        {"3DS/fels.3ds", "--import-time-limit 3", " has no geometry (no vertices)"},
        {"Ogre/TheThing/Mesh.mesh.xml", "--import-time-limit 3", " has no geometry (no vertices)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Model);
        EXPECT_EQ(compile(Models + c.Model, std::string(c.Limits) + " --import-memory-limit=1024"),
                  1);
        EXPECT_NE(Errors.find(Models + c.Model + c.Reason), std::string::npos) << Errors;
        EXPECT_FALSE(fs::exists(Folder / "scene.qsd"));
    }
}

TEST_F(QsdocModelImportTest, TexturesAreFoundBesideTheModelInAnyCaseAndMissingOnesWarned)
{
    // Made on Windows: the material names TEST.PNG, the file is test.png.
    std::ofstream(Folder / "quad.obj") << "mtllib quad.mtl\n"
                                          "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                                          "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                          "usemtl found\nf 1/1 2/2 3/3\n"
                                          "usemtl lost\nf 1/1 3/3 4/4\n";
    std::ofstream(Folder / "quad.mtl") << "newmtl found\nmap_Kd TEST.PNG\n"
                                          "newmtl lost\nmap_Kd gone.png\n";
    fs::copy_file(Models + "IRRMesh/1.png", Folder / "test.png");
    ASSERT_EQ(compile((Folder / "quad.obj").string()), 0) << Errors;
    EXPECT_EQ(embeddedTextures(), std::vector<std::string>{"#TEST.PNG"});
    EXPECT_NE(Errors.find("warning: " + (Folder / "quad.obj").string() + ": texture not found: "),
              std::string::npos)
        << Errors;
    EXPECT_NE(Errors.find("gone.png"), std::string::npos) << Errors;

    // An .irrmesh names its textures relative to itself, not to the working folder.
    ASSERT_EQ(compile(Models + "IRRMesh/cellar.irrmesh"), 0) << Errors;
    EXPECT_FALSE(embeddedTextures().empty());
    EXPECT_EQ(Errors, "");

    // A static .x cube gives a mesh node its first frame.
    EXPECT_EQ(compile(Models + "X/test_cube_text.x"), 0) << Errors;
}

} // namespace
