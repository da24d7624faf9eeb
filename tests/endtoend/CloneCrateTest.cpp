// Cloning and deleting through action lists in the real player: a click clones the crate
// and moves the clicked one aside, a key deletes the first crate, and the clone goes on
// cloning when clicked. The state is dumped after each step of the input.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using nlohmann::json;

const std::string BinaryDir = QS_BINARY_DIR;
const int CrateId = 3;
const int SunId = 2;

//! Calls f on the node chunk with that id.
template <typename F> void forNode(json& value, int id, F f)
{
    if (value.is_object())
    {
        if (value.value("chunk", "") == "node" && value.value("id", 0) == id)
            f(value);
        for (auto& item : value.items())
            forNode(item.value(), id, f);
    }
    else if (value.is_array())
        for (json& item : value)
            forNode(item, id, f);
}

struct SCrate
{
    int Id;
    float X;
};

class CloneCrate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Folder = fs::path(BinaryDir) / "tests" / "CloneCrate";
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        compileDocument();
    }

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
        forNode(document, CrateId,
                [](json& crate)
                {
                    for (json& item : crate["items"])
                        if (item["chunk"] == "behaviour" && item["typeId"] == 107)
                            item["Action"] = json::parse(R"([
                        {"typeId": 22, "Clone which SceneNode": {"id": -1, "current": true},
                         "Action to do with clone": null},
                        {"typeId": 1, "Set position type": 1,
                         "Change which SceneNode": {"id": -1, "current": true},
                         "Vector": [30.0, 0.0, 0.0],
                         "Relative to which SceneNode": {"current": false, "id": -1},
                         "Move Animated": 0}])");
                });
        forNode(document, SunId,
                [](json& sun)
                {
                    sun["items"].push_back(json::parse(R"json(
                {"chunk": "behaviour", "typeId": 112, "KeyEvent": 0, "Key": 68,
                 "OnlyIfCameraActive": false,
                 "Action": [{"typeId": 23, "Delete which SceneNode": {"id": 3, "current": false},
                             "Time until Deletion (ms)": 0}]})json"));
                });
        std::ofstream(Folder / "clone.json") << document.dump(1);
        ASSERT_EQ(std::system(("'" + BinaryDir + "/qsdoc' compile '" +
                               (Folder / "clone.json").string() + "' -o '" +
                               (Folder / "clone.qsd").string() + "'")
                                  .c_str()),
                  0);
    }

    //! Plays the first steps of: click the middle, press D, click the middle; returns the
    //! crates at exit, in tree order.
    std::vector<SCrate> play(int steps)
    {
        const char* lines[] = {"200 mouse-down left 320 240\n200 mouse-up left 320 240\n",
                               "400 key-down d\n420 key-up d\n",
                               "600 mouse-down left 320 240\n600 mouse-up left 320 240\n"};
        std::ofstream input(Folder / "input.txt");
        for (int i = 0; i < steps; ++i)
            input << lines[i];
        input.close();
        const fs::path dump = Folder / "state.json";
        fs::remove(dump);
        const std::string command =
            "'" + BinaryDir + "/quillstone-player' --document '" +
            (Folder / "clone.qsd").string() +
            "' --driver null --fixed-step 20 --frames 40 --input '" +
            (Folder / "input.txt").string() + "' --dump-state '" + dump.string() + "' > '" +
            (Folder / "output.txt").string() + "' 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        std::vector<SCrate> crates;
        collectCrates(json::parse(std::ifstream(dump)), crates);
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

    fs::path Folder;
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
