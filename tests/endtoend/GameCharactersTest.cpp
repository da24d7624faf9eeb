// Game characters under the real player: a guard chases the player's character and shoots
// it, a shot on a key kills another guard, and the characters' health, damage and movement
// speed are read and written through their special variables; the run repeats exactly.

#include <gtest/gtest.h>
#include <irrlicht.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using nlohmann::json;
namespace fs = std::filesystem;

namespace
{

const std::string BinaryDir = QS_BINARY_DIR;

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
    return {{"chunk", "node"},    {"type", "fmsh"},       {"id", id},
            {"name", name},       {"position", position}, {"rotation", {0, 0, 0}},
            {"scale", {1, 1, 1}}, {"visible", true},      {"culling", 0},
            {"items", items}};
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

json setVariable(const char* name, const char* value, bool fromVariable = false)
{
    return {{"typeId", 16},
            {"VariableName", name},
            {"Operation", 0},
            {"ValueType", fromVariable ? 1 : 0},
            {"Value", value}};
}

json countInto(const char* name)
{
    return json::array({{{"typeId", 16},
                         {"VariableName", name},
                         {"Operation", 1},
                         {"ValueType", 0},
                         {"Value", "1"}}});
}

json onKey(int key, json actions)
{
    return {{"chunk", "behaviour"},        {"typeId", 112},    {"KeyEvent", 0}, {"Key", key},
            {"OnlyIfCameraActive", false}, {"Action", actions}};
}

class GameCharacters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Folder = fs::path(BinaryDir) / "tests" / "GameCharacters" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(Folder);
        fs::create_directories(Folder / "config");
        compileDocument();
    }

    //! The hero (the player's character) at the origin; guard A ahead of it on its +x with
    //! little health; guard B 150 behind, after the player with a 40-unit gun; a patrolling
    //! walker far off. Space shoots from the hero; H reads and writes the special variables.
    void compileDocument()
    {
        const json heroShot = {
            {"typeId", 13}, {"Damage", 25}, {"flags", 1}, {"Shoot from which SceneNode", 20}};
        const json guardShot = {{"typeId", 13}, {"Damage", 10}, {"WeaponRange", 40.0}};
        const json readings =
            json::array({setVariable("#Walker.health", "30"),
                         setVariable("WalkerHealth", "#Walker.health", true),
                         setVariable("#Walker.movementspeed", "80"),
                         setVariable("WalkerSpeed", "#Walker.movementspeed", true),
                         setVariable("HeroHealth", "#Hero.health", true),
                         setVariable("GuardDamage", "#GuardB.damage", true),
                         setVariable("GuardSpeed", "#GuardB.movementspeed", true)});
        const json root = {
            {"chunk", "node"},
            {"type", "smng"},
            {"id", -1},
            {"name", ""},
            {"position", {0, 0, 0}},
            {"rotation", {0, 0, 0}},
            {"scale", {1, 1, 1}},
            {"visible", true},
            {"culling", 0},
            {"items",
             {{{"chunk", "body"}, {"ambient", {0, 0, 0, 0}}},
              actorNode(20, "Hero", {0, 0, 0},
                        {gameAI("This is the Player", "player", "", 100,
                                json::object({{"ActionOnHit", countInto("HeroHits")}})),
                         onKey(irr::KEY_SPACE, json::array({heroShot})),
                         onKey(irr::KEY_KEY_H, readings)}),
              actorNode(
                  21, "GuardA", {150, 0, 0},
                  json::array({gameAI("Stand Still", "enemy", "nobody", 20,
                                      json::object({{"ActionOnDie", countInto("GuardADied")}}))})),
              actorNode(22, "GuardB", {0, 0, -150},
                        json::array({gameAI(
                            "Stand Still", "enemy", "player", 100,
                            json::object({{"ActionOnAttack", json::array({guardShot})}}))})),
              actorNode(23, "Walker", {300, 0, 300},
                        json::array({gameAI("Randomly Patrol", "walker", "nobody", 100)}))}}};
        const json document = {
            {"format", "quillstone-document"},
            {"header", {{"tag", "tarn"}, {"version", "0510"}, {"reserved", 0}}},
            {"document",
             {{{"chunk", "scene"},
               {"sceneType", 0},
               {"items",
                {{{"chunk", "sceneHeader"}, {"name", "Main"}, {"background", "0xFF000000"}},
                 {{"chunk", "nodeTree"}, {"items", {root}}}}}},
              {{"chunk", "currentScene"}, {"index", 0}}}}};
        std::ofstream(Folder / "game.json") << document.dump(1);
        ASSERT_EQ(
            std::system(("'" + BinaryDir + "/qsdoc' compile '" + (Folder / "game.json").string() +
                         "' -o '" + (Folder / "game.qsd").string() + "'")
                            .c_str()),
            0);
    }

    //! Plays six seconds in steps of 20 ms with the input lines; the state at exit.
    json play(const std::string& input)
    {
        std::ofstream(Folder / "input.txt") << input;
        const fs::path dump = Folder / "state.json";
        fs::remove(dump);
        const std::string command = "XDG_CONFIG_HOME='" + (Folder / "config").string() + "' '" +
                                    BinaryDir + "/quillstone-player' --document '" +
                                    (Folder / "game.qsd").string() +
                                    "' --driver null --fixed-step 20 --frames 300 --input '" +
                                    (Folder / "input.txt").string() + "' --dump-state '" +
                                    dump.string() + "' > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return json::parse(std::ifstream(dump));
    }

    static json variables(const json& state)
    {
        json values = json::object();
        for (const json& variable : state["variables"])
            values[variable["name"].get<std::string>()] = variable["value"];
        return values;
    }

    static json node(const json& state, const std::string& name)
    {
        for (const json& child : state["scenes"][0]["nodes"])
            if (child["name"] == name)
                return child;
        return nullptr;
    }

    fs::path Folder;
};

} // namespace

TEST_F(GameCharacters, GuardsChaseShootAndDieAndTheirVariablesReadAndWrite)
{
    const std::string input = "200 key-down space\n220 key-up space\n"
                              "5000 key-down h\n5020 key-up h\n";
    const json state = play(input);
    const json values = variables(state);
    EXPECT_EQ(values.value("GuardADied", ""), "1") << values.dump();

    // Guard B walked from 150 behind to its gun's range and shot the hero.
    const json guard = node(state, "GuardB");
    ASSERT_FALSE(guard.is_null()) << state.dump();
    EXPECT_GT(guard["position"][2].get<double>(), -40.0) << guard.dump();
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
