// Terrain and water drawn with OpenGL under Xvfb and compared with stored pictures. Set
// QS_UPDATE_PICTURES=1 to store new pictures.

#include "nodes/CTarnoCameraSceneNode.h"
#include "nodes/CTarnoTerrainSceneNode.h"
#include "nodes/CTarnoWaterSceneNode.h"

#include "engine/CTarnoRealTime.h"
#include "engine/CTarnoSceneManager.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/TarnoMaterialTypes.h"
#include "nodes/CTarnoNodeFactory.h"
#include "tests/nodes/NodeTestScene.h"
#include "tests/nodes/STerrainRecord.h"
#include "tests/nodes/WaterSurface.h"
#include "tests/support/CPictureTest.h"
#include "tests/support/StoredPicture.h"

#include <gtest/gtest.h>

#include <string>

using namespace irr;

namespace
{

const core::dimension2du PictureSize(160, 120);
const video::SColor Background(255, 40, 60, 90);
// A macro and not a constant, because the compiler joins adjacent string literals only.
#define MINETEST_TEXTURES "/usr/share/games/minetest/games/minetest_game/mods/default/textures/"
const c8* const Dirt = MINETEST_TEXTURES "default_dirt.png";
const c8* const Grass = MINETEST_TEXTURES "default_grass.png";
const c8* const Tuft = MINETEST_TEXTURES "default_grass_3.png";

std::string picturePath(const char* name)
{
    return std::string(QS_TEST_DATA) + "/nodes/data/" + name + ".png";
}

} // namespace

class TerrainWaterPicture : public CPictureTest
{
protected:
    TerrainWaterPicture() : CPictureTest(PictureSize) {}

    void SetUp() override
    {
        CPictureTest::SetUp();
        // The base SetUp can return without a device, and its return does not end this function,
        // so everything below needs the check.
        if (!Device)
            return;
        // The material types must be registered before a node asks for them.
        video::registerTarnoMaterialTypes(Device);
        // With the device timer held at 0, anything animated by it looks the same in every run.
        // The separate real time is stepped by draw.
        Device->getTimer()->setTime(0);
        Device->getTimer()->stop();
        scene::CTarnoSceneManager::from(Smgr)->setBackgroundColor(Background);
    }

    scene::ISceneNode* create(scene::ETarnoNodeType type, const core::vector3df& position)
    {
        STarnoNodeCreation creation{Smgr->getRootSceneNode(), Smgr, -1, position, nullptr};
        scene::ISceneNode* node = CTarnoNodeFactory::create(type, creation);
        // The root keeps the node alive, so the returned pointer is borrowed and must not be
        // dropped again.
        node->drop();
        return node;
    }

    void addCamera(const core::vector3df& position, const core::vector3df& target)
    {
        auto* camera =
            new CTarnoCameraSceneNode(Smgr->getRootSceneNode(), Smgr, 1, position, target);
        camera->setFarValue(1000);
        Smgr->setActiveCamera(camera);
        camera->drop();
    }

    //! Draws frames at real times 0, 20, 40, ... ms; the caller drops the picture.
    video::IImage* draw(u32 frames = 2)
    {
        // The step is static state that outlives the test, so it is set back to 0 after drawing.
        // Otherwise later tests in the same process would inherit the 20 ms.
        CTarnoRealTime::setFixedStep(20);
        video::IImage* picture = CPictureTest::draw(Background, frames);
        CTarnoRealTime::setFixedStep(0);
        return picture;
    }

    // Moves the real time on by one fixed step per frame, which is how draw gets its evenly spaced
    // times.
    void frameDrawn() override { CTarnoRealTime::advanceFrame(); }
};

TEST_F(TerrainWaterPicture, TerrainWithTwoPaintedAreasAndGrass)
{
    if (!Device->getFileSystem()->existFile(Dirt))
        GTEST_SKIP() << Dirt << " is not installed";
    STerrainRecord record;
    // Nine samples make eight cells a side, split into two by two chunks of four cells, and the
    // terrain is 80 units wide.
    record.GridWidth = record.GridDepth = 9;
    record.CellsPerChunk = 4;
    record.Textures = {Dirt, Grass, Tuft};
    // A valley along z with its floor at i = 4, rising gently with j. Sample (4, 0) is at 0 and
    // sample (0, 8) at (16 + 8) * 0.8 = 19.2.
    record.Height = [](s32 i, s32 j) { return f32((i - 4) * (i - 4) + j) * 0.8f; };
    // Grass on the left half, dirt with tufts of grass on the right.
    record.Texture = [](s32 i, s32) { return i < 4 ? 1 : 0; };
    for (f32 z : {20.f, 35.f, 50.f})
        for (f32 x : {50.f, 62.f})
        {
            SGrassInstance tuft;
            tuft.Height = 10;
            tuft.Width = 6;
            tuft.X = x;
            tuft.Z = z;
            // The angle depends on x, so the two columns of tufts are turned differently: 5 for x
            // 50 and 6.2 for x 62.
            tuft.Rotation = x * 0.1f;
            tuft.Texture = 2;
            record.Grass.push_back(tuft);
        }
    auto* terrain = static_cast<CTarnoTerrainSceneNode*>(create(scene::ETNT_TERRAIN, {}));
    readNodeBody(Device, *terrain, [&](CTarnoSerializer& writer) { record.write(writer); });
    // The scale comes after the body because setting it builds the chunks from the samples already
    // read.
    io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes();
    attributes->addFloat("TextureScale", 0.05f);
    terrain->deserializeAttributes(attributes);
    attributes->drop();
    ASSERT_EQ(terrain->getChunkNodes().size(), 4u);

    // The camera looks along the valley floor, since x 40 is sample 4.
    addCamera(core::vector3df(40, 45, -30), core::vector3df(40, 5, 40));
    video::IImage* picture = draw();
    expectStoredPicture(Device->getVideoDriver(), picture, picturePath("terrain"));
    picture->drop();
}

namespace
{

//! A flat square of the given size, with a flat normal map as its first texture.
scene::SMesh* createNormalMappedSurface(video::IVideoDriver* driver, f32 size)
{
    video::IImage* flat = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(8, 8));
    // This colour encodes a normal pointing almost exactly straight out of the surface (128 / 255
    // * 2 - 1 is about 0.004), so the normal map itself bends the reflection hardly at all.
    flat->fill(video::SColor(255, 128, 128, 255));
    video::ITexture* normalMap = driver->addTexture("flat_normals", flat);
    flat->drop();
    // The driver keeps the texture; the mesh is the caller's to drop.
    return createWaterSurface(size, normalMap);
}

// The limits leave room for shading and blending: the box's 220, 20, 20 passes easily, while white
// water fails on green and blue and the background fails on red.
bool isRed(video::SColor c)
{
    return c.getRed() > 120 && c.getGreen() < 60 && c.getBlue() < 60;
}

} // namespace

class WaterPicture : public TerrainWaterPicture
{
protected:
    //! A 200-unit opaque white water at y = 0 and a red box above it at (0, 10, 30).
    CTarnoWaterSceneNode* buildPond()
    {
        auto* water = static_cast<CTarnoWaterSceneNode*>(create(scene::ETNT_WATER, {}));
        scene::SMesh* surface = createNormalMappedSurface(Device->getVideoDriver(), 200);
        water->setOwnMesh(surface);
        surface->drop();
        io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes();
        attributes->addColor("WaterColor", video::SColor(0xFFFFFFFF));
        attributes->addEnum("Details", "High", WaterDetails);
        water->deserializeAttributes(attributes);
        attributes->drop();

        scene::IMeshSceneNode* box = Smgr->addCubeSceneNode(10, nullptr, -1, {0, 10, 30});
        // The scene has no lights, so the box shows its vertex colours only with lighting off.
        box->setMaterialFlag(video::EMF_LIGHTING, false);
        Smgr->getMeshManipulator()->setVertexColors(box->getMesh(),
                                                    video::SColor(255, 220, 20, 20));
        return water;
    }

    // The null at the end is required, as addEnum is given no length and finds the end of the list
    // by it.
    static constexpr const c8* WaterDetails[] = {"High", "Middle", "Low", nullptr};

    // Projects a world position through the active camera, so it must be called while the camera
    // still stands as it did when the picture was drawn. The point has to fall inside the picture,
    // because the coordinates are not clamped.
    video::SColor pixelAt(video::IImage* picture, const core::vector3df& point)
    {
        const core::position2di at =
            Smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(
                point, Smgr->getActiveCamera());
        return picture->getPixel(u32(at.X), u32(at.Y));
    }
};

TEST_F(WaterPicture, ARedBoxIsReflectedWhereItsMirrorImageFalls)
{
    CTarnoWaterSceneNode* water = buildPond();
    addCamera(core::vector3df(0, 12, -40), core::vector3df(0, 4, 30));
    video::IImage* picture = draw();
    // Without a reflection texture and a compiled shader the colour checks below would say nothing
    // about the mirror image. The value -1 is what a failed shader material returns.
    ASSERT_NE(water->getReflectionTexture(), nullptr);
    ASSERT_NE(water->getShaderMaterial(), -1);
    EXPECT_TRUE(isRed(pixelAt(picture, {0, 10, 30}))) << "the box itself";
    // Mirrored at y = 0, the box centre (0, 10, 30) becomes (0, -10, 30). The line from the eye at
    // height 12 to that point meets the water after 12 / 22 of the way, near z = -2, well within
    // the pond.
    const video::SColor mirrored = pixelAt(picture, {0, -10, 30});
    EXPECT_TRUE(isRed(mirrored)) << "its reflection: " << mirrored.color;
    const video::SColor beside = pixelAt(picture, {40, -10, 30});
    EXPECT_FALSE(isRed(beside)) << "the water beside it: " << beside.color;
    expectStoredPicture(Device->getVideoDriver(), picture, picturePath("water_reflection"));
    picture->drop();
}

TEST_F(WaterPicture, UnderTheSurfaceTheScreenIsTinted)
{
    buildPond();
    // Eye and target are both at y = -5, below the water plane.
    addCamera(core::vector3df(0, -5, -20), core::vector3df(0, -5, 30));
    video::IImage* picture = draw();
    // The default underwater colour 0x99545aa5 over the background.
    const f32 a = 0x99 / 255.f;
    // The corner shows just background under the tint. With a = 153 / 255 = 0.6, red is 0.6 * 84 +
    // 0.4 * 40 = 66.4; the tolerance of 3 absorbs rounding.
    const video::SColor corner = picture->getPixel(2, 2);
    EXPECT_NEAR(corner.getRed(), a * 0x54 + (1 - a) * Background.getRed(), 3);
    EXPECT_NEAR(corner.getGreen(), a * 0x5a + (1 - a) * Background.getGreen(), 3);
    EXPECT_NEAR(corner.getBlue(), a * 0xa5 + (1 - a) * Background.getBlue(), 3);
    expectStoredPicture(Device->getVideoDriver(), picture, picturePath("water_underwater"));
    picture->drop();
}
