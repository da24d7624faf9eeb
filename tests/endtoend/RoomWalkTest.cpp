// Walking with the real player: a first-person camera with a collision response walks
// forward through replayed keys in a room until the wall stops it.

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

//! The 20-unit crate of the demo's hall, the first mesh node found in value.
json findCrate(const json& value)
{
    if (value.is_object() && value.value("chunk", "") == "node" &&
        value.value("type", "") == "fmsh")
        return value;
    if (value.is_structured())
        for (const auto& item : value.items())
        {
            json found = findCrate(item.value());
            if (!found.is_null())
                return found;
        }
    return nullptr;
}

class RoomWalk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A folder per test: ctest runs the tests of this file at the same time.
        Folder = fs::path(BinaryDir) / "tests" / "RoomWalk" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(Folder);
        fs::create_directories(Folder / "config");
    }

    //! A floor with its top at y = 0 and a wall whose near face is z = 90, both the demo's
    //! crate scaled, and a camera at (0, 30, -60) walking with collisions, in a scene with
    //! physics or without.
    void compileDocument(bool physics = false)
    {
        const fs::path demo = fs::path(QS_SOURCE_DIR) / "examples" / "demo";
        json document = json::parse(std::ifstream(demo / "demo.json"));
        for (json& file : document["embeddedFiles"])
            file["file"] = (demo / file["file"].get<std::string>()).string();
        json& chunks = document["document"];
        json* hall = nullptr;
        for (json& chunk : chunks)
            if (chunk["chunk"] == "scene" && !hall)
                hall = &chunk;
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
        const json crate = findCrate(*root);
        ASSERT_FALSE(crate.is_null());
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
        // Only the hall is played.
        for (auto chunk = chunks.begin(); chunk != chunks.end();)
            chunk =
                (*chunk)["chunk"] == "scene" && &*chunk != hall ? chunks.erase(chunk) : chunk + 1;
        std::ofstream(Folder / "room.json") << document.dump(1);
        ASSERT_EQ(
            std::system(("'" + BinaryDir + "/qsdoc' compile '" + (Folder / "room.json").string() +
                         "' -o '" + (Folder / "room.qsd").string() + "'")
                            .c_str()),
            0);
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
        std::ofstream(Folder / "input.txt") << input;
        const fs::path dump = Folder / "state.json";
        fs::remove(dump);
        const std::string command =
            "XDG_CONFIG_HOME='" + (Folder / "config").string() + "' '" + BinaryDir +
            "/quillstone-player' --document '" + (Folder / "room.qsd").string() +
            "' --driver null --fixed-step 20 --frames " + std::to_string(frames) + " --input '" +
            (Folder / "input.txt").string() + "' --dump-state '" + dump.string() +
            "' > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return json::parse(std::ifstream(dump));
    }

    fs::path Folder;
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
