// The whole chain from a compiled document to the per-user store: a click trigger counts
// into a variable and stores it, a first-frame trigger loads it again, across two runs of
// the real player.

#include "tests/support/CPlayedDocument.h"
#include "tests/support/DocumentJson.h"
#include "tests/support/HallDocument.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace
{

using nlohmann::json;

class StoredClickCounter : public ::testing::Test
{
protected:
    void SetUp() override { compileDocument(); }

    //! The demo's hall, with the crate counting clicks into a stored "Clicks" variable.
    void compileDocument()
    {
        json document = loadHallDocument();
        json& crate = *findChunk(document, "node", "Crate");
        for (json& item : crate["items"])
            if (item["chunk"] == "behaviour" && item["typeId"] == 107)
                item["Action"] = json::parse(R"([
                    {"typeId": 16, "VariableName": "Clicks", "Operation": 1,
                     "ValueType": 0, "Value": "1"},
                    {"typeId": 19, "VariableName": "Clicks", "Load": false}])");
        crate["items"].push_back(json::parse(R"(
            {"chunk": "behaviour", "typeId": 116, "AlsoOnReload": false,
             "Action": [{"typeId": 19, "VariableName": "Clicks", "Load": true}]})"));
        ASSERT_TRUE(Player.compile(document));
    }

    //! Plays the document headless, clicking the crate `clicks` times; returns the value of
    //! "Clicks" at exit ("" when the player has no such variable).
    std::string play(int clicks)
    {
        std::string input;
        for (int i = 0; i < clicks; ++i)
            input += std::to_string(200 + i * 200) + " mouse-down left 320 240\n" +
                     std::to_string(250 + i * 200) + " mouse-up left 320 240\n";
        const json state = Player.play("--driver null --fixed-step 20 --frames 60", input);
        return dumpedVariables(state).value("Clicks", "");
    }

    CPlayedDocument Player;
};

} // namespace

TEST_F(StoredClickCounter, CountsClicksAndFindsThemAgainAfterARestart)
{
    EXPECT_EQ(play(2), "2");
    EXPECT_EQ(play(0), "2");
    EXPECT_EQ(play(1), "3");
}
