// A document with terrain, water and a red box, played by the real player with OpenGL:
// the terrain draws around the pond and the box shows again, mirrored, in the water.

#include "document/CTarno3DScene.h"
#include "document/CTarnoDocument.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/TarnoSceneManagers.h"
#include "nodes/CTarnoMeshSceneNode.h"
#include "nodes/CTarnoNodeFactory.h"
#include "nodes/CTarnoTerrainSceneNode.h"
#include "nodes/CTarnoWaterSceneNode.h"
#include "record/CTarnoSerializer.h"
#include "tests/nodes/NodeTestScene.h"
#include "tests/nodes/STerrainRecord.h"
#include "tests/nodes/WaterSurface.h"
#include "tests/support/CPlayedDocument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace irr;

namespace
{

// Red has to beat both green and blue by more than 80. The box's 220, 20, 20 passes because 220 >
// 100, while white fails because 255 is below 335.
bool isRed(video::SColor c)
{
    return c.getRed() > c.getGreen() + 80 && c.getRed() > c.getBlue() + 80;
}

class TerrainWaterPlay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Checked before the authoring device is made, so on a skip Author stays null and TearDown
        // has nothing to drop.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no display";
        Author = createDevice(video::EDT_NULL);
        writeDocument();
    }
    void TearDown() override
    {
        if (Author)
            Author->drop();
    }

    //! A white terrain 5 below a 60-wide opaque pond at y = 0 with a red box above it,
    //! seen from above the shore.
    void writeDocument()
    {
        video::IVideoDriver* driver = Author->getVideoDriver();
        video::IImage* flat = driver->createImage(video::ECF_R8G8B8, core::dimension2du(8, 8));
        // As a normal map this colour points almost straight out of the surface, since 128 / 255 ×
        // 2 - 1 is about 0.004, so the map itself adds no ripples to the reflection.
        flat->fill(video::SColor(255, 128, 128, 255));
        ASSERT_TRUE(driver->writeImageToFile(flat, Player.file("flat_normals.png").c_str()));
        video::ITexture* normals = driver->addTexture("flat_normals.png", flat);
        flat->drop();

        CTarnoDocument* document = new CTarnoDocument(Author, nullptr);
        scene::ISceneManager* smgr = scene::createTarnoSceneManager(Author);
        CTarno3DScene* scene = new CTarno3DScene(smgr);
        scene->setBackgroundColor(video::SColor(255, 30, 40, 90));
        // The scene is already built on the manager and keeps it alive, so smgr can still be used
        // below after this drop.
        smgr->drop();

        STerrainRecord record;
        record.CellSize = 25;
        // Nine grid points a side make eight cells of 25, so the ground runs from -100 to 100 in x
        // and z, split into 2 × 2 chunks.
        record.GridWidth = record.GridDepth = 9;
        record.CellsPerChunk = 4;
        record.Origin = core::vector3df(-100, -5, -100);
        record.Height = [](s32, s32) { return 0.f; };
        STarnoNodeCreation creation{smgr->getRootSceneNode(), smgr, 5, {}, nullptr};
        auto* terrain = static_cast<CTarnoTerrainSceneNode*>(
            CTarnoNodeFactory::create(scene::ETNT_TERRAIN, creation));
        terrain->drop();
        readNodeBody(Author, *terrain, [&](CTarnoSerializer& writer) { record.write(writer); });
        io::IAttributes* attributes = Author->getFileSystem()->createEmptyAttributes();
        attributes->addFloat("TextureScale", 0.05f);
        terrain->deserializeAttributes(attributes);
        // Chunk ids start at 100, clear of the ids 5, 6 and 7 given to the terrain, the water and
        // the box.
        for (u32 k = 0; k < terrain->getChunkNodes().size(); ++k)
            terrain->getChunkNodes()[k]->setID(100 + s32(k));

        auto* water = new CTarnoWaterSceneNode(smgr->getRootSceneNode(), smgr, 6, {0, 0, 0});
        scene::SMesh* surface = createWaterSurface(60, normals);
        water->setOwnMesh(surface);
        surface->drop();
        // The attribute list is reused, so the terrain's TextureScale is removed before the water
        // reads it.
        attributes->clear();
        attributes->addColor("WaterColor", video::SColor(0xFFFFFFFF));
        water->deserializeAttributes(attributes);
        water->drop();

        // An edge of 8 centred at y = 10 puts the box between 6 and 14, clear of the water at 0,
        // so water shows between the box and its mirror image.
        auto* box = new CTarnoMeshSceneNode(nullptr, smgr->getRootSceneNode(), smgr, 7,
                                            core::vector3df(0, 10, 15));
        scene::IMesh* cube = smgr->getGeometryCreator()->createCubeMesh(core::vector3df(8, 8, 8));
        scene::SMesh* own = smgr->getMeshManipulator()->createMeshCopy(cube);
        cube->drop();
        smgr->getMeshManipulator()->setVertexColors(own, video::SColor(255, 220, 20, 20));
        // Unlit, so the red vertex colour reaches the screen without depending on a light.
        own->getMeshBuffer(0)->getMaterial().Lighting = false;
        box->setOwnMesh(own);
        own->drop();
        box->drop();

        attributes->drop();
        addStartCamera(smgr, core::vector3df(0, 14, -40), core::vector3df(0, 2, 15));

        document->addScene(scene);
        document->setCurrentSceneIndex(0);
        scene->drop();
        Player.write(Author, *document);
        document->drop();
    }

    CPlayedDocument Player;
    // Kept until TearDown because the test body loads the screenshot through this device's driver.
    IrrlichtDevice* Author = nullptr;
};

} // namespace

TEST_F(TerrainWaterPlay, TheBoxIsMirroredInThePondAndTheTerrainDrawsAroundIt)
{
    const std::filesystem::path frame = Player.file("frame.png");
    Player.play("--driver opengl --frames 5 --fixed-step 20 --screenshot " +
                CPlayedDocument::quoted(frame));
    video::IImage* picture = Author->getVideoDriver()->createImageFromFile(frame.c_str());
    ASSERT_NE(picture, nullptr);
    const core::dimension2du size = picture->getDimension();
    // Down the middle column: the box, then water, then the box's mirror image.
    u32 runs = 0;
    bool inRed = false;
    for (u32 y = 0; y < size.Height; ++y)
    {
        const bool red = isRed(picture->getPixel(size.Width / 2, y));
        // Only the step from not red to red counts, so many red rows in a row add one. Box and
        // mirror image give 2; without a reflection the count would stay at 1.
        if (red && !inRed)
            ++runs;
        inRed = red;
    }
    EXPECT_EQ(runs, 2u);
    // The white terrain shows on both sides of the pond, below the horizon.
    for (u32 x : {2u, size.Width - 3})
    {
        // The row lies just below the middle, such as 264 of 480. The background colour sums to 30
        // + 40 + 90 = 160, far under the 500 asked of the ground.
        const video::SColor ground = picture->getPixel(x, size.Height * 55 / 100);
        EXPECT_GT(ground.getRed() + ground.getGreen() + ground.getBlue(), 500u) << x;
    }
    picture->drop();
}
