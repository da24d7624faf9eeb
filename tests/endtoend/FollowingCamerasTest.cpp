// The model-viewer and third-person cameras on documents of their own under the real
// player: a drag swings the model viewer round its target at its radius, and a camera
// following a keyboard-walked character keeps behind it.

#include "tests/support/DocumentJson.h"

#include <gtest/gtest.h>
#include <irrlicht.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using nlohmann::json;
namespace fs = std::filesystem;

namespace
{

const std::string BinaryDir = QS_BINARY_DIR;

json nodeChunk(const char* type, int id, const char* name, json position, json items)
{
    return {{"chunk", "node"},    {"type", type},         {"id", id},
            {"name", name},       {"position", position}, {"rotation", {0, 0, 0}},
            {"scale", {1, 1, 1}}, {"visible", true},      {"culling", 0},
            {"items", items}};
}

//! The start camera at position looking at target, with the behaviour.
json camera(json position, json target, json behaviour)
{
    const json body = {
        {"chunk", "body"},       {"box", {-1, -1, -1, 1, 1, 1}}, {"target", target},
        {"upVector", {0, 1, 0}}, {"fieldOfView", 1.2566},        {"aspect", 0.0},
        {"nearPlane", 1.0},      {"farPlane", 3000.0},           {"startCamera", true}};
    return nodeChunk("fcam", 1, "Camera", position, {body, behaviour});
}

class FollowingCameras : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Folder = fs::path(BinaryDir) / "tests" / "FollowingCameras" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(Folder);
        fs::create_directories(Folder / "config");
    }

    //! Compiles a one-scene document of these nodes under the root.
    void compile(json nodes)
    {
        nodes.insert(nodes.begin(), json::object({{"chunk", "body"}, {"ambient", {0, 0, 0, 0}}}));
        const json root = nodeChunk("smng", -1, "", {0, 0, 0}, nodes);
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
        std::ofstream(Folder / "cameras.json") << document.dump(1);
        ASSERT_EQ(std::system(("'" + BinaryDir + "/qsdoc' compile '" +
                               (Folder / "cameras.json").string() + "' -o '" +
                               (Folder / "cameras.qsd").string() + "'")
                                  .c_str()),
                  0);
    }

    //! Plays 80 frames of 20 ms with the input lines; the state at exit.
    json play(const std::string& input)
    {
        std::ofstream(Folder / "input.txt") << input;
        const fs::path dump = Folder / "state.json";
        const std::string command = "XDG_CONFIG_HOME='" + (Folder / "config").string() + "' '" +
                                    BinaryDir + "/quillstone-player' --document '" +
                                    (Folder / "cameras.qsd").string() +
                                    "' --driver null --fixed-step 20 --frames 80 --input '" +
                                    (Folder / "input.txt").string() + "' --dump-state '" +
                                    dump.string() + "' > /dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return json::parse(std::ifstream(dump));
    }

    fs::path Folder;
};

double distance(const json& a, const json& b)
{
    double sum = 0;
    for (int i = 0; i < 3; ++i)
        sum += std::pow(a[i].get<double>() - b[i].get<double>(), 2);
    return std::sqrt(sum);
}

} // namespace

TEST_F(FollowingCameras, ADragSwingsTheModelViewerRoundItsTargetAtItsRadius)
{
    compile(json::array({camera({0, 0, -100}, {0, 0, 0},
                                {{"chunk", "behaviour"}, {"typeId", 105}, {"Radius", 100.0}})}));
    const json still = play("");
    EXPECT_NEAR(still["camera"]["position"][0].get<double>(), 0.0, 0.01) << still.dump();
    const json swung = play("100 mouse-move 320 240\n"
                            "140 mouse-down left 320 240\n"
                            "200 mouse-move 360 240\n"
                            "260 mouse-move 400 240\n"
                            "300 mouse-up left 400 240\n");
    const json& camera = swung["camera"];
    EXPECT_GT(std::fabs(camera["position"][0].get<double>()), 1.0) << camera.dump();
    EXPECT_NEAR(distance(camera["position"], camera["target"]), 100.0, 0.01);
}

TEST_F(FollowingCameras, AThirdPersonCameraKeepsBehindTheWalkedCharacter)
{
    const json box = {
        {"chunk", "body"},       {"box", {-5, 0, -5, 5, 10, 5}}, {"readOnlyMaterials", false},
        {"fourthFlag", true},    {"collision", false},           {"occludesLight", false},
        {"items", json::array()}};
    const json keys = {{"chunk", "behaviour"}, {"typeId", 115}, {"MoveSpeed", 0.1}};
    compile({nodeChunk("fmsh", 2, "Hero", {0, 0, 0}, {box, keys}),
             camera({0, 20, -50}, {0, 5, 0},
                    {{"chunk", "behaviour"},
                     {"typeId", 114},
                     {"Object to Follow", 2},
                     {"FollowSmoothingSpeed", 0.0}})});
    const json state = play("100 key-down up\n1100 key-up up\n");
    const json* hero = findChunk(const_cast<json&>(state), "", "Hero");
    ASSERT_NE(hero, nullptr) << state.dump();
    const double heroZ = (*hero)["position"][2].get<double>();
    EXPECT_NEAR(heroZ, 100.0, 2.5) << hero->dump();
    const json& camera = state["camera"];
    EXPECT_NEAR(camera["position"][2].get<double>(), heroZ - 50.0, 0.5) << camera.dump();
    EXPECT_NEAR(camera["position"][1].get<double>(), 20.0, 0.01);
    // It looks at the middle of the character's box.
    EXPECT_NEAR(camera["target"][2].get<double>(), heroZ, 0.5);
    EXPECT_NEAR(camera["target"][1].get<double>(), 5.0, 0.01);
}
