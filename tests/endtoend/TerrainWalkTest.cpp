// Walking over terrain with the real player: a first-person camera with a collision
// response climbs a sloped terrain through replayed keys and stays on its surface.

#include "document/CTarno3DScene.h"
#include "document/CTarnoDocument.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/TarnoSceneManagers.h"
#include "nodes/CTarnoMeshSceneNode.h"
#include "nodes/CTarnoNodeFactory.h"
#include "nodes/CTarnoTerrainSceneNode.h"
#include "record/CTarnoSerializer.h"
#include "tests/nodes/NodeTestScene.h"
#include "tests/nodes/STerrainRecord.h"
#include "tests/support/CPlayedDocument.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

using namespace irr;

namespace
{

using nlohmann::json;
//! The terrain rises a quarter unit per unit along z.
const f32 Slope = 0.25f;
const s32 CellSize = 10;

//! Adds the walking behaviours to the camera node of a dumped document.
void addWalkingBehaviours(json& value)
{
    if (value.is_object() && value.value("chunk", "") == "node" &&
        value.value("type", "") == "fcam")
    {
        value["items"].push_back(json::parse(R"({"chunk": "behaviour", "typeId": 104,
            "MaxVerticalAngle": 88.0, "MoveSpeed": 0.02, "RotateSpeed": 300.0,
            "JumpSpeed": 4.0, "NoVerticalMovement": true, "flags": 0})"));
        value["items"].push_back(json::parse(R"({"chunk": "behaviour", "typeId": 103,
            "Size": [6.0, 12.0, 6.0], "gravity": [0.0, -1.0, 0.0],
            "RelativePosition": [0.0, 3.0, 0.0], "flags": 0, "SlidingSpeed": 0.0005})"));
        return;
    }
    if (value.is_structured())
        for (auto& item : value.items())
            addWalkingBehaviours(item.value());
}

class TerrainWalk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeDocument();
        const std::filesystem::path authored = Player.file("authored.qsd");
        const std::filesystem::path dumped = Player.file("authored.json");
        ASSERT_EQ(CPlayedDocument::qsdoc("dump " + CPlayedDocument::quoted(authored) + " -o " +
                                         CPlayedDocument::quoted(dumped)),
                  0);
        json document = json::parse(std::ifstream(dumped));
        addWalkingBehaviours(document);
        ASSERT_TRUE(Player.compile(document, "walk"));
    }

    //! A 80 × 80 terrain sloping up along z with its chunk meshes built, and a camera at
    //! (40, 30, 5) looking along z, as the authoring side writes them.
    void writeDocument()
    {
        IrrlichtDevice* author = createDevice(video::EDT_NULL);
        CTarnoDocument* document = new CTarnoDocument(author, nullptr);
        scene::ISceneManager* smgr = scene::createTarnoSceneManager(author);
        CTarno3DScene* scene = new CTarno3DScene(smgr);
        smgr->drop();

        STerrainRecord record;
        record.CellSize = CellSize;
        record.GridWidth = record.GridDepth = 9;
        record.CellsPerChunk = 4;
        record.Height = [](s32, s32 j) { return f32(j * CellSize) * Slope; };
        STarnoNodeCreation creation{smgr->getRootSceneNode(), smgr, 5, {}, nullptr};
        auto* terrain = static_cast<CTarnoTerrainSceneNode*>(
            CTarnoNodeFactory::create(scene::ETNT_TERRAIN, creation));
        terrain->drop();
        readNodeBody(author, *terrain, [&](CTarnoSerializer& writer) { record.write(writer); });
        io::IAttributes* attributes = author->getFileSystem()->createEmptyAttributes();
        attributes->addFloat("TextureScale", 0.05f);
        terrain->deserializeAttributes(attributes);
        for (u32 k = 0; k < terrain->getChunkNodes().size(); ++k)
            terrain->getChunkNodes()[k]->setID(100 + s32(k));
        attributes->drop();

        addStartCamera(smgr, core::vector3df(40, 30, 5), core::vector3df(40, 30, 100));

        document->addScene(scene);
        document->setCurrentSceneIndex(0);
        scene->drop();
        Player.write(author, *document, {}, "authored");
        document->drop();
        author->drop();
    }

    //! Plays the document headless with the input lines; the state at exit.
    json play(const std::string& input, int frames)
    {
        return Player.play("--driver null --fixed-step 20 --frames " + std::to_string(frames),
                           input);
    }

    CPlayedDocument Player;
};

} // namespace

TEST_F(TerrainWalk, WalkingUpTheSlopeFollowsTheSurface)
{
    // The ellipsoid (radius 6, 12, 6, 3 below the camera) rests on a plane rising by the
    // slope: its centre stands sqrt(12² + (slope × 6)²) above the plane.
    const f32 above = 3.f + std::sqrt(144.f + Slope * Slope * 36.f);
    const json standing = play("", 60);
    const json& start = standing["camera"]["position"];
    ASSERT_TRUE(start.is_array()) << standing.dump();
    EXPECT_NEAR(start[1].get<f32>(), start[2].get<f32>() * Slope + above, 0.6f)
        << standing["camera"].dump();

    // 0.02 units per ms for 2 s: about 40 units up the slope.
    const json walked = play("100 key-down up\n2100 key-up up\n", 150);
    const json& end = walked["camera"]["position"];
    ASSERT_TRUE(end.is_array()) << walked.dump();
    EXPECT_GT(end[2].get<f32>(), 35.f) << walked["camera"].dump();
    EXPECT_NEAR(end[1].get<f32>(), end[2].get<f32>() * Slope + above, 0.6f)
        << walked["camera"].dump();
    EXPECT_NEAR(end[0].get<f32>(), 40.f, 0.5f);
}
