// Boxes with rigid bodies dropped onto a floor mesh in the real player: a published-style
// document compiled by qsdoc, played headless with a fixed step, read back from the state
// dump. One box counts its impacts into a variable; two more stack.

#include "tests/support/CPlayedDocument.h"
#include "tests/support/DocumentJson.h"
#include "tests/support/HallDocument.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace
{

using nlohmann::json;

//! The demo crate (a 20-unit cube mesh) as node id at position, its behaviours replaced.
json crateNode(const json& crate, int id, const std::string& name, const json& position,
               const json& behaviours)
{
    json node = crate;
    node["id"] = id;
    node["name"] = name;
    node["position"] = position;
    json items = json::array();
    for (const json& item : node["items"])
        if (item["chunk"] != "behaviour")
            items.push_back(item);
    for (const json& behaviour : behaviours)
        items.push_back(behaviour);
    node["items"] = items;
    return node;
}

json rigidBody(bool countImpacts)
{
    json body = {{"chunk", "behaviour"},
                 {"typeId", 118},
                 {"BodyType", "Box"},
                 {"Size", {20, 20, 20}},
                 {"DoActionOnImpact", countImpacts},
                 // Resting contacts push far less than a landing.
                 {"MinimalForceToTrigger", 1.0}};
    if (countImpacts)
        body["Action"] = json::parse(R"([{"typeId": 16, "VariableName": "Impacts",
            "Operation": 1, "ValueType": 0, "Value": "1"}])");
    return body;
}

class PhysicsDrop : public ::testing::Test
{
protected:
    void SetUp() override { compileDocument(); }

    //! The demo's hall with physics on: a flat slab of the crate mesh as floor (top at 0),
    //! a box dropped from 40 at x = 0 and two boxes dropped onto each other at x = 60.
    void compileDocument()
    {
        json document = loadHallDocument();
        (*findChunk(document, "targetA"))["flags"] = 4; // physics enabled
        (*findChunk(document, "gravity"))["value"] = 10.0;

        json& root = (*findChunk(document, "node", ""))["items"];
        const json crate = *findChunk(document, "node", "Crate");
        for (auto item = root.begin(); item != root.end();)
            item = (*item).value("name", "") == "Crate" ? root.erase(item) : item + 1;
        json floor = crateNode(crate, 10, "Floor", {0, -1, 0}, json::array());
        floor["rotation"] = {0, 0, 0};
        floor["scale"] = {10, 0.1, 10};
        root.push_back(floor);
        root.push_back(crateNode(crate, 11, "Dropped", {0, 40, 0}, json::array({rigidBody(true)})));
        root.push_back(
            crateNode(crate, 12, "Bottom", {60, 40, 0}, json::array({rigidBody(false)})));
        root.push_back(crateNode(crate, 13, "Top", {60, 80, 0}, json::array({rigidBody(false)})));

        ASSERT_TRUE(Player.compile(document));
    }

    //! Plays the document headless for frames of 16 ms and returns the state dump.
    json play(int frames)
    {
        return Player.play("--driver null --fixed-step 16 --frames " + std::to_string(frames));
    }

    static json node(const json& state, const std::string& name)
    {
        for (const json& node : state["scenes"][0]["nodes"])
            if (node["name"] == name)
                return node;
        return nullptr;
    }

    static std::string variable(const json& state, const std::string& name)
    {
        return dumpedVariables(state).value(name, "");
    }

    CPlayedDocument Player;
};

} // namespace

TEST_F(PhysicsDrop, BoxesFallRestOnTheFloorAndStackDeterministically)
{
    const json falling = play(8);
    const double midway = node(falling, "Dropped")["position"][1];
    EXPECT_LT(midway, 39.0);
    EXPECT_GT(midway, 10.5);
    EXPECT_EQ(variable(falling, "Impacts"), "");

    const json rested = play(150);
    const json dropped = node(rested, "Dropped");
    EXPECT_NEAR(double(dropped["position"][1]), 10.0, 0.1) << "half its size above the floor";
    EXPECT_NEAR(double(dropped["position"][0]), 0.0, 0.1);
    EXPECT_NEAR(double(node(rested, "Bottom")["position"][1]), 10.0, 0.1);
    EXPECT_NEAR(double(node(rested, "Top")["position"][1]), 30.0, 0.2) << "on the bottom box";
    EXPECT_NEAR(double(node(rested, "Floor")["position"][1]), -1.0, 1e-6) << "static";
    EXPECT_EQ(variable(rested, "Impacts"), "1");

    const json again = play(150);
    EXPECT_EQ(again["scenes"], rested["scenes"]);
}
