// Walking with the real player: a first-person camera with a collision response walks
// forward through replayed keys in a room until the wall stops it.

#include "tests/support/CPlayedDocument.h"
#include "tests/support/DocumentJson.h"
#include "tests/support/HallDocument.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace
{

using nlohmann::json;

class RoomWalk : public ::testing::Test
{
protected:
    //! A floor with its top at y = 0 and a wall whose near face is z = 90, both the demo's
    //! crate scaled, and a camera at (0, 30, -60) walking with collisions, in a scene with
    //! physics or without.
    void compileDocument(bool physics = false)
    {
        json document = loadHallDocument();
        json* hall = findChunk(document, "scene");
        ASSERT_NE(hall, nullptr);
        json* root = nullptr;
        for (json& item : (*hall)["items"])
        {
            if (item["chunk"] == "nodeTree")
                root = &item["items"][0];
            // A positive gravity value pulls down.
            if (item["chunk"] == "gravity")
                item["value"] = 9.81;
        }
        ASSERT_NE(root, nullptr);
        if (physics)
            (*findChunk(document, "targetA"))["flags"] = 4; // physics enabled
        // The demo's 20-unit crate.
        ASSERT_NE(findChunk(*root, "node", "Crate"), nullptr);
        const json crate = *findChunk(*root, "node", "Crate");
        json& children = (*root)["items"];
        for (auto child = children.begin(); child != children.end();)
            child = (*child)["chunk"] == "node" && (*child)["type"] == "fmsh"
                        ? children.erase(child)
                        : child + 1;
        children.push_back(block(crate, 10, "Floor", {0, -10, 0}, {20, 1, 20}));
        children.push_back(block(crate, 11, "Wall", {0, 0, 100}, {20, 10, 1}));
        for (json& child : children)
            if (child["chunk"] == "node" && child["type"] == "fcam")
            {
                json& items = child["items"];
                for (auto item = items.begin(); item != items.end();)
                    item = (*item)["chunk"] == "behaviour" ? items.erase(item) : item + 1;
                items.push_back(json::parse(R"({"chunk": "behaviour", "typeId": 104,
                    "MaxVerticalAngle": 88.0, "MoveSpeed": 0.1, "RotateSpeed": 300.0,
                    "JumpSpeed": 4.0, "NoVerticalMovement": true, "flags": 0})"));
                items.push_back(json::parse(R"({"chunk": "behaviour", "typeId": 103,
                    "Size": [6.0, 12.0, 6.0], "gravity": [0.0, -1.0, 0.0],
                    "RelativePosition": [0.0, 3.0, 0.0], "flags": 0,
                    "SlidingSpeed": 0.0005})"));
            }
        ASSERT_TRUE(Player.compile(document));
    }

    static json block(json crate, int id, const char* name, json position, json scale)
    {
        crate["id"] = id;
        crate["name"] = name;
        crate["position"] = position;
        crate["rotation"] = {0.0, 0.0, 0.0};
        crate["scale"] = scale;
        json& items = crate["items"];
        for (auto item = items.begin(); item != items.end();)
            item = (*item)["chunk"] == "behaviour" ? items.erase(item) : item + 1;
        return crate;
    }

    //! Plays the room headless with the input lines; the state at exit.
    json play(const std::string& input, int frames)
    {
        return Player.play("--driver null --fixed-step 20 --frames " + std::to_string(frames),
                           input);
    }

    CPlayedDocument Player;
};

} // namespace

TEST_F(RoomWalk, WalkingForwardStopsShortOfTheWallByTheEllipsoidRadius)
{
    // 0.1 units per ms for 3 s would carry the camera 300 units, well past the wall.
    compileDocument();
    const json state = play("100 key-down up\n3100 key-up up\n", 200);
    const json& position = state["camera"]["position"];
    ASSERT_TRUE(position.is_array()) << state.dump();
    EXPECT_NEAR(position[2].get<double>(), 90.0 - 6.0, 0.5) << state["camera"].dump();
    // Standing on the floor: the ellipsoid's bottom (12 below its centre, 3 below the
    // camera) touches y = 0.
    EXPECT_NEAR(position[1].get<double>(), 15.0, 0.5);
    EXPECT_NEAR(position[0].get<double>(), 0.0, 0.5);
}

TEST_F(RoomWalk, MouseTravelTurnsTheWalk)
{
    compileDocument();
    // A quarter of the window to the right turns by 75 degrees before walking.
    const json state = play("100 mouse-move 480 240\n200 key-down up\n1200 key-up up\n", 100);
    const json& position = state["camera"]["position"];
    ASSERT_TRUE(position.is_array()) << state.dump();
    EXPECT_GT(position[0].get<double>(), 50.0) << state["camera"].dump();
}

TEST_F(RoomWalk, InAPhysicsSceneTheCharacterBodyStandsOnTheFloorAndStopsAtTheWall)
{
    compileDocument(true);
    const json state = play("100 key-down up\n3100 key-up up\n", 200);
    const json& position = state["camera"]["position"];
    ASSERT_TRUE(position.is_array()) << state.dump();
    // The character capsule stops at the wall's face and stands on the floor (the body
    // follows the node's ellipsoid, 12 below its centre, 3 below the camera).
    EXPECT_LT(position[2].get<double>(), 90.0) << state["camera"].dump();
    EXPECT_GT(position[2].get<double>(), 80.0) << "it walked up to the wall";
    EXPECT_NEAR(position[1].get<double>(), 15.0, 1.0);
}
