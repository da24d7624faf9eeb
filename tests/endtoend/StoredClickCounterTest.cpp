// The whole chain from a compiled document to the per-user store: a click trigger counts
// into a variable and stores it, a first-frame trigger loads it again, across two runs of
// the real player.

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

//! Calls f on every behaviour chunk of the node named name.
template <typename F> void forNode(json& value, const std::string& name, F f)
{
    if (value.is_object())
    {
        if (value.value("chunk", "") == "node" && value.value("name", "") == name)
            f(value);
        for (auto& item : value.items())
            forNode(item.value(), name, f);
    }
    else if (value.is_array())
        for (json& item : value)
            forNode(item, name, f);
}

class StoredClickCounter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Folder = fs::path(BinaryDir) / "tests" / "StoredClickCounter";
        fs::remove_all(Folder);
        fs::create_directories(Folder / "config");
        compileDocument();
    }

    //! The demo's hall, with the crate counting clicks into a stored "Clicks" variable.
    void compileDocument()
    {
        const fs::path demo = fs::path(QS_SOURCE_DIR) / "examples" / "demo";
        json document = json::parse(std::ifstream(demo / "demo.json"));
        json& chunks = document["document"];
        for (auto chunk = chunks.begin(); chunk != chunks.end(); ++chunk)
            if ((*chunk)["chunk"] == "scene" && (*chunk)["items"][0]["name"] != "Hall")
            {
                chunks.erase(chunk);
                break;
            }
        for (json& file : document["embeddedFiles"])
            file["file"] = (demo / file["file"].get<std::string>()).string();
        forNode(document, "Crate",
                [](json& crate)
                {
                    for (json& item : crate["items"])
                        if (item["chunk"] == "behaviour" && item["typeId"] == 107)
                            item["Action"] = json::parse(R"([
                        {"typeId": 16, "VariableName": "Clicks", "Operation": 1,
                         "ValueType": 0, "Value": "1"},
                        {"typeId": 19, "VariableName": "Clicks", "Load": false}])");
                    crate["items"].push_back(json::parse(R"(
                {"chunk": "behaviour", "typeId": 116, "AlsoOnReload": false,
                 "Action": [{"typeId": 19, "VariableName": "Clicks", "Load": true}]})"));
                });
        std::ofstream(Folder / "counter.json") << document.dump(1);
        ASSERT_EQ(std::system(("'" + BinaryDir + "/qsdoc' compile '" +
                               (Folder / "counter.json").string() + "' -o '" +
                               (Folder / "counter.qsd").string() + "'")
                                  .c_str()),
                  0);
    }

    //! Plays the document headless, clicking the crate `clicks` times; returns the value of
    //! "Clicks" at exit ("" when the player has no such variable).
    std::string play(int clicks)
    {
        std::ofstream input(Folder / "input.txt");
        for (int i = 0; i < clicks; ++i)
            input << 200 + i * 200 << " mouse-down left 320 240\n"
                  << 250 + i * 200 << " mouse-up left 320 240\n";
        input.close();
        const fs::path dump = Folder / "state.json";
        fs::remove(dump);
        const std::string command = "XDG_CONFIG_HOME='" + (Folder / "config").string() + "' '" +
                                    BinaryDir + "/quillstone-player' --document '" +
                                    (Folder / "counter.qsd").string() +
                                    "' --driver null --fixed-step 20 --frames 60 --input '" +
                                    (Folder / "input.txt").string() + "' --dump-state '" +
                                    dump.string() + "' > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        const json state = json::parse(std::ifstream(dump));
        for (const json& variable : state["variables"])
            if (variable["name"] == "Clicks")
                return variable["value"];
        return "";
    }

    fs::path Folder;
};

} // namespace

TEST_F(StoredClickCounter, CountsClicksAndFindsThemAgainAfterARestart)
{
    EXPECT_EQ(play(2), "2");
    EXPECT_EQ(play(0), "2");
    EXPECT_EQ(play(1), "3");
}
