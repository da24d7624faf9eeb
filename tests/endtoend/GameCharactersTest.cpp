// Game characters under the real player: a guard chases the player's character and shoots
// it, a shot on a key kills another guard, and the characters' health, damage and movement
// speed are read and written through their special variables; the run repeats exactly.

#include "tests/support/CPlayedDocument.h"
#include "tests/support/DocumentJson.h"

#include <gtest/gtest.h>
#include <irrlicht.h>
#include <nlohmann/json.hpp>

#include <string>

using nlohmann::json;

namespace
{

//! A 20-unit box without a mesh, kept out of the world, carrying items.
json actorNode(int id, const char* name, json position, json items)
{
    json body = {{"chunk", "body"},
                 {"box", {-10, -10, -10, 10, 10, 10}},
                 {"readOnlyMaterials", false},
                 {"fourthFlag", true},
                 {"collision", false},
                 {"occludesLight", false},
                 {"items", json::array()}};
    items.insert(items.begin(), body);
    return nodeJson("fmsh", id, name, items, position);
}

json gameAI(const char* mode, const char* tags, const char* attacks, int health, json more = {})
{
    json ai = {{"chunk", "behaviour"},
               {"typeId", 113},
               {"Mode", mode},
               {"Tags", tags},
               {"AttacksActorsWithTags", attacks},
               {"Health", health}};
    for (auto& [key, value] : more.items())
        ai[key] = value;
    return ai;
}

json onKey(int key, json actions)
{
    return {{"chunk", "behaviour"},        {"typeId", 112},    {"KeyEvent", 0}, {"Key", key},
            {"OnlyIfCameraActive", false}, {"Action", actions}};
}

class GameCharacters : public ::testing::Test
{
protected:
    void SetUp() override { compileDocument(); }

    //! The hero (the player's character) at the origin; guard A ahead of it on its +x with
    //! little health; guard B 150 behind, after the player with a 40-unit gun; a patrolling
    //! walker far off. Space shoots from the hero; H reads and writes the special variables.
    void compileDocument()
    {
        const json heroShot = {
            {"typeId", 13}, {"Damage", 25}, {"flags", 1}, {"Shoot from which SceneNode", 20}};
        const json guardShot = {{"typeId", 13}, {"Damage", 10}, {"WeaponRange", 40.0}};
        const json readings =
            json::array({setVariableJson("#Walker.health", "30"),
                         setVariableJson("WalkerHealth", "#Walker.health", true),
                         setVariableJson("#Walker.movementspeed", "80"),
                         setVariableJson("WalkerSpeed", "#Walker.movementspeed", true),
                         setVariableJson("HeroHealth", "#Hero.health", true),
                         setVariableJson("GuardDamage", "#GuardB.damage", true),
                         setVariableJson("GuardSpeed", "#GuardB.movementspeed", true)});
        ASSERT_TRUE(Player.compile(sceneDocumentJson(json::array(
            {actorNode(20, "Hero", {0, 0, 0},
                       {gameAI("This is the Player", "player", "", 100,
                               json::object({{"ActionOnHit", countIntoJson("HeroHits")}})),
                        onKey(irr::KEY_SPACE, json::array({heroShot})),
                        onKey(irr::KEY_KEY_H, readings)}),
             actorNode(21, "GuardA", {150, 0, 0},
                       json::array(
                           {gameAI("Stand Still", "enemy", "nobody", 20,
                                   json::object({{"ActionOnDie", countIntoJson("GuardADied")}}))})),
             actorNode(22, "GuardB", {0, 0, -150},
                       json::array(
                           {gameAI("Stand Still", "enemy", "player", 100,
                                   json::object({{"ActionOnAttack", json::array({guardShot})}}))})),
             actorNode(23, "Walker", {300, 0, 300},
                       json::array({gameAI("Randomly Patrol", "walker", "nobody", 100)}))}))));
    }

    //! Plays six seconds in steps of 20 ms with the input lines; the state at exit.
    json play(const std::string& input)
    {
        return Player.play("--driver null --fixed-step 20 --frames 300", input);
    }

    CPlayedDocument Player;
};

} // namespace

TEST_F(GameCharacters, GuardsChaseShootAndDieAndTheirVariablesReadAndWrite)
{
    const std::string input = "200 key-down space\n220 key-up space\n"
                              "5000 key-down h\n5020 key-up h\n";
    const json state = play(input);
    const json values = dumpedVariables(state);
    EXPECT_EQ(values.value("GuardADied", ""), "1") << values.dump();

    // Guard B walked from 150 behind to its gun's range and shot the hero.
    const json* guard = findDumpedNode(state["scenes"][0]["nodes"], "GuardB");
    ASSERT_TRUE(guard) << state.dump();
    EXPECT_GT((*guard)["position"][2].get<double>(), -40.0) << guard->dump();
    const int hits = std::stoi(values.value("HeroHits", "0"));
    EXPECT_GE(hits, 1);
    const int health = std::stoi(values.value("HeroHealth", "-1"));
    EXPECT_EQ(health % 10, 0);
    EXPECT_LT(health, 100);

    EXPECT_EQ(values.value("WalkerHealth", ""), "30");
    EXPECT_DOUBLE_EQ(std::stod(values.value("WalkerSpeed", "0")), 80.0);
    EXPECT_EQ(values.value("GuardDamage", ""), "10");
    EXPECT_DOUBLE_EQ(std::stod(values.value("GuardSpeed", "0")), 50.0);

    // Under a fixed step the same input plays the same game.
    const json again = play(input);
    EXPECT_EQ(again["scenes"], state["scenes"]);
    EXPECT_EQ(again["variables"], state["variables"]);
}
