// A keyboard-controlled character under the real player: replayed keys walk the imported
// character and play its walk range while held, its stand range after.

#include "tests/support/CPlayedDocument.h"
#include "tests/support/DocumentJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace
{

using nlohmann::json;

const char* const Character =
    "/usr/share/games/minetest/games/minetest_game/mods/player_api/models/character.b3d";

class KeyboardCharacter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(Character))
            GTEST_SKIP() << Character << " is not installed";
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
        json document = sceneDocumentJson(json::array({nodeJson("fanm", 2, "Hero", {body, keys})}));
        const json ranges = {{{"name", "stand"}, {"begin", 0}, {"end", 79}, {"speed", 30}},
                             {{"name", "walk"}, {"begin", 168}, {"end", 187}, {"speed", 30}}};
        document["embeddedFiles"] = json::array({{{"chunk", "file"},
                                                  {"kind", "mesh"},
                                                  {"name", "character.b3d"},
                                                  {"model", Character},
                                                  {"ranges", ranges}}});
        ASSERT_TRUE(Player.compile(document));
    }

    //! Plays 30 frames of 20 ms with the input lines; the character's state at exit.
    json play(const std::string& input)
    {
        const json state = Player.play("--driver null --fixed-step 20 --frames 30", input);
        const json* hero = findDumpedNode(state["scenes"][0]["nodes"], "Hero");
        return hero ? *hero : json();
    }

    CPlayedDocument Player;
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
