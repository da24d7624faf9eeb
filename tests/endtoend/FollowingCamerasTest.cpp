// The model-viewer and third-person cameras on documents of their own under the real
// player: a drag swings the model viewer round its target at its radius, and a camera
// following a keyboard-walked character keeps behind it.

#include "tests/support/CPlayedDocument.h"
#include "tests/support/DocumentJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

using nlohmann::json;

namespace
{

//! The start camera at position looking at target, with the behaviour.
json camera(json position, json target, json behaviour)
{
    const json body = {
        {"chunk", "body"},       {"box", {-1, -1, -1, 1, 1, 1}}, {"target", target},
        {"upVector", {0, 1, 0}}, {"fieldOfView", 1.2566},        {"aspect", 0.0},
        {"nearPlane", 1.0},      {"farPlane", 3000.0},           {"startCamera", true}};
    return nodeJson("fcam", 1, "Camera", {body, behaviour}, position);
}

class FollowingCameras : public ::testing::Test
{
protected:
    //! Compiles a one-scene document of these nodes under the root.
    void compile(const json& nodes) { ASSERT_TRUE(Player.compile(sceneDocumentJson(nodes))); }

    //! Plays 80 frames of 20 ms with the input lines; the state at exit.
    json play(const std::string& input)
    {
        return Player.play("--driver null --fixed-step 20 --frames 80", input);
    }

    CPlayedDocument Player;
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
    compile({nodeJson("fmsh", 2, "Hero", {box, keys}), camera({0, 20, -50}, {0, 5, 0},
                                                              {{"chunk", "behaviour"},
                                                               {"typeId", 114},
                                                               {"Object to Follow", 2},
                                                               {"FollowSmoothingSpeed", 0.0}})});
    const json state = play("100 key-down up\n1100 key-up up\n");
    const json* hero = findDumpedNode(state["scenes"][0]["nodes"], "Hero");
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
