// A keyboard-controlled character under the real player: replayed keys walk the imported
// character and play its walk range while held, its stand range after.

#include "tests/support/DocumentJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

namespace fs = std::filesystem;
using nlohmann::json;

const std::string BinaryDir = QS_BINARY_DIR;
const char* const Character =
    "/usr/share/games/minetest/games/minetest_game/mods/player_api/models/character.b3d";

json nodeChunk(const char* type, int id, const char* name, json items)
{
    return {{"chunk", "node"},    {"type", type},          {"id", id},
            {"name", name},       {"position", {0, 0, 0}}, {"rotation", {0, 0, 0}},
            {"scale", {1, 1, 1}}, {"visible", true},       {"culling", 0},
            {"items", items}};
}

class KeyboardCharacter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!fs::exists(Character))
            GTEST_SKIP() << Character << " is not installed";
        Folder = fs::path(BinaryDir) / "tests" / "KeyboardCharacter" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(Folder);
        fs::create_directories(Folder / "config");
        compileDocument();
    }

    //! The character at the origin facing +z, walking at 0.1 units per ms; no camera, so
    //! the scene gets its default one.
    void compileDocument()
    {
        const json body = {{"chunk", "body"}, {"mesh", "character.b3d"}, {"looping", true}};
        const json keys = {{"chunk", "behaviour"},
                           {"typeId", 115},
                           {"MoveSpeed", 0.1},
                           {"StandAnimation", "stand"},
                           {"WalkAnimation", "walk"}};
        const json root = nodeChunk("smng", -1, "",
                                    {{{"chunk", "body"}, {"ambient", {0, 0, 0, 0}}},
                                     nodeChunk("fanm", 2, "Hero", {body, keys})});
        const json ranges = {{{"name", "stand"}, {"begin", 0}, {"end", 79}, {"speed", 30}},
                             {{"name", "walk"}, {"begin", 168}, {"end", 187}, {"speed", 30}}};
        const json document = {
            {"format", "quillstone-document"},
            {"header", {{"tag", "tarn"}, {"version", "0510"}, {"reserved", 0}}},
            {"document",
             {{{"chunk", "scene"},
               {"sceneType", 0},
               {"items",
                {{{"chunk", "sceneHeader"}, {"name", "Main"}, {"background", "0xFF000000"}},
                 {{"chunk", "nodeTree"}, {"items", {root}}}}}},
              {{"chunk", "currentScene"}, {"index", 0}}}},
            {"embeddedFiles",
             {{{"chunk", "file"},
               {"kind", "mesh"},
               {"name", "character.b3d"},
               {"model", Character},
               {"ranges", ranges}}}}};
        std::ofstream(Folder / "hero.json") << document.dump(1);
        ASSERT_EQ(
            std::system(("'" + BinaryDir + "/qsdoc' compile '" + (Folder / "hero.json").string() +
                         "' -o '" + (Folder / "hero.qsd").string() + "' > /dev/null 2>&1")
                            .c_str()),
            0);
    }

    //! Plays 30 frames of 20 ms with the input lines; the character's state at exit.
    json play(const std::string& input)
    {
        std::ofstream(Folder / "input.txt") << input;
        const fs::path dump = Folder / "state.json";
        fs::remove(dump);
        const std::string command = "XDG_CONFIG_HOME='" + (Folder / "config").string() + "' '" +
                                    BinaryDir + "/quillstone-player' --document '" +
                                    (Folder / "hero.qsd").string() +
                                    "' --driver null --fixed-step 20 --frames 30 --input '" +
                                    (Folder / "input.txt").string() + "' --dump-state '" +
                                    dump.string() + "' > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        json state = json::parse(std::ifstream(dump));
        json* hero = findChunk(state, "", "Hero");
        return hero ? *hero : json();
    }

    fs::path Folder;
};

} // namespace

TEST_F(KeyboardCharacter, HeldKeysWalkItWithItsWalkRangeAndItStandsAfter)
{
    const json walking = play("100 key-down up\n");
    ASSERT_TRUE(walking.contains("animation")) << walking.dump();
    EXPECT_EQ(walking["animation"]["frames"], json({168, 187}));
    EXPECT_TRUE(walking["animation"]["looping"].get<bool>());
    EXPECT_GT(walking["position"][2].get<double>(), 40.0) << walking.dump();

    const json standing = play("100 key-down up\n400 key-up up\n");
    EXPECT_EQ(standing["animation"]["frames"], json({0, 79}));
    // 300 ms at 0.1 units per ms, give or take the frame the keys fall in.
    EXPECT_NEAR(standing["position"][2].get<double>(), 30.0, 2.5) << standing.dump();
}
