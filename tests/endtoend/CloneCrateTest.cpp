// Cloning and deleting through action lists in the real player: a click clones the crate
// and moves the clicked one aside, a key deletes the first crate, and the clone goes on
// cloning when clicked. The state is dumped after each step of the input.

#include "tests/support/CPlayedDocument.h"
#include "tests/support/DocumentJson.h"
#include "tests/support/HallDocument.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace
{

using nlohmann::json;

const int CrateId = 3;

struct SCrate
{
    int Id;
    float X;
};

class CloneCrate : public ::testing::Test
{
protected:
    void SetUp() override { compileDocument(); }

    void compileDocument()
    {
        json document = loadHallDocument();
        for (json& item : (*findChunk(document, "node", "Crate"))["items"])
            if (item["chunk"] == "behaviour" && item["typeId"] == 107)
                item["Action"] = json::parse(R"([
                    {"typeId": 22, "Clone which SceneNode": {"id": -1, "current": true},
                     "Action to do with clone": null},
                    {"typeId": 1, "Set position type": 1,
                     "Change which SceneNode": {"id": -1, "current": true},
                     "Vector": [30.0, 0.0, 0.0],
                     "Relative to which SceneNode": {"current": false, "id": -1},
                     "Move Animated": 0}])");
        (*findChunk(document, "node", "Sun"))["items"].push_back(json::parse(R"json(
            {"chunk": "behaviour", "typeId": 112, "KeyEvent": 0, "Key": 68,
             "OnlyIfCameraActive": false,
             "Action": [{"typeId": 23, "Delete which SceneNode": {"id": 3, "current": false},
                         "Time until Deletion (ms)": 0}]})json"));
        ASSERT_TRUE(Player.compile(document));
    }

    //! Plays the first steps of: click the middle, press D, click the middle; returns the
    //! crates at exit, in tree order.
    std::vector<SCrate> play(int steps)
    {
        const char* lines[] = {"200 mouse-down left 320 240\n200 mouse-up left 320 240\n",
                               "400 key-down d\n420 key-up d\n",
                               "600 mouse-down left 320 240\n600 mouse-up left 320 240\n"};
        std::string input;
        for (int i = 0; i < steps; ++i)
            input += lines[i];
        const json state = Player.play("--driver null --fixed-step 20 --frames 40", input);
        std::vector<SCrate> crates;
        collectCrates(state, crates);
        return crates;
    }

    static void collectCrates(const json& value, std::vector<SCrate>& crates)
    {
        if (value.is_object())
        {
            if (value.value("name", "") == "Crate" && value.contains("position"))
                crates.push_back({value["id"], value["position"][0]});
            for (const auto& item : value.items())
                collectCrates(item.value(), crates);
        }
        else if (value.is_array())
            for (const json& item : value)
                collectCrates(item, crates);
    }

    CPlayedDocument Player;
};

} // namespace

TEST_F(CloneCrate, AClickClonesAKeyDeletesAndTheCloneClonesOn)
{
    const std::vector<SCrate> clicked = play(1);
    ASSERT_EQ(clicked.size(), 2u);
    EXPECT_EQ(clicked[0].Id, CrateId);
    EXPECT_FLOAT_EQ(clicked[0].X, 30.f);
    const int cloneId = clicked[1].Id;
    EXPECT_GE(cloneId, 10);
    EXPECT_FLOAT_EQ(clicked[1].X, 0.f);

    const std::vector<SCrate> deleted = play(2);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].Id, cloneId); // the same id again: the run repeats exactly
    EXPECT_FLOAT_EQ(deleted[0].X, 0.f);

    const std::vector<SCrate> again = play(3);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].Id, cloneId);
    EXPECT_FLOAT_EQ(again[0].X, 30.f);
    EXPECT_NE(again[1].Id, cloneId);
    EXPECT_GE(again[1].Id, 10);
    EXPECT_FLOAT_EQ(again[1].X, 0.f);
}
