// A lit sphere seen through a camera read from its record, drawn with OpenGL (under Xvfb)
// and compared with a stored picture. Set QS_UPDATE_PICTURES=1 to store a new picture.

#include "nodes/CTarnoCameraSceneNode.h"
#include "nodes/CTarnoLightSceneNode.h"

#include "engine/ETarnoNodeTypes.h"
#include "nodes/CTarnoNodeFactory.h"
#include "tests/nodes/NodeTestScene.h"
#include "tests/support/CPictureTest.h"
#include "tests/support/StoredPicture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace irr;

namespace
{

const core::dimension2du PictureSize(160, 120);
const char* const ExpectedPicture = QS_TEST_DATA "/nodes/data/lit_sphere.png";

scene::ISceneNode* createNode(scene::ISceneManager* smgr, scene::ETarnoNodeType type,
                              const core::vector3df& position)
{
    STarnoNodeCreation creation{smgr->getRootSceneNode(), smgr, -1, position, nullptr};
    scene::ISceneNode* node = CTarnoNodeFactory::create(type, creation);
    smgr->getRootSceneNode()->addChild(node);
    node->drop();
    return node;
}

// A camera at (0, 0, -40) looking at the origin, read from its record and made active.
void addCamera(IrrlichtDevice* device, scene::ISceneManager* smgr)
{
    scene::ISceneNode* camera = createNode(smgr, scene::ETNT_CAMERA, core::vector3df(0, 0, -40));
    camera->updateAbsolutePosition();
    readNodeBody(device, *static_cast<CTarnoCameraSceneNode*>(camera),
                 [](CTarnoSerializer& writer)
                 {
                     writer.writeBox3(core::aabbox3df(-1, -1, -1, 1, 1, 1));
                     writer.writeVector3(core::vector3df(0, 0, 0));
                     writer.writeVector3(core::vector3df(0, 1, 0));
                     writer.writeFloat32(0.8f);
                     writer.writeFloat32(0.f);
                     writer.writeFloat32(1.f);
                     writer.writeFloat32(500.f);
                     writer.writeBool8(true);
                 });
    smgr->setActiveCamera(static_cast<scene::ICameraSceneNode*>(camera));
}

// Builds the scene: a white sphere, a white point light at the upper left, a red
// directional light shining towards -X, and the camera in front, from their records.
void buildScene(IrrlichtDevice* device, scene::ISceneManager* smgr)
{
    smgr->setAmbientLight(video::SColorf(0.1f, 0.1f, 0.1f));
    smgr->addSphereSceneNode(10.f, 32);

    scene::ISceneNode* point = createNode(smgr, scene::ETNT_LIGHT, core::vector3df(-30, 30, -30));
    readNodeBody(device, *static_cast<CTarnoLightSceneNode*>(point),
                 [](CTarnoSerializer& writer)
                 {
                     writer.writeBox3(core::aabbox3df(-1, -1, -1, 1, 1, 1));
                     writer.writeInt32(video::ELT_POINT);
                     writer.writeColorf(video::SColorf(1, 1, 1, 1));
                     writer.writeColorf(video::SColorf(0, 0, 0, 1));
                     writer.writeBool8(false);
                     writer.writeVector3(core::vector3df(0, 0, 1));
                     writer.writeFloat32(50.f);
                 });

    scene::ISceneNode* sun = createNode(smgr, scene::ETNT_LIGHT, core::vector3df(0, 0, 0));
    sun->setRotation(core::vector3df(0, 90, 0)); // must not turn the light
    readNodeBody(device, *static_cast<CTarnoLightSceneNode*>(sun),
                 [](CTarnoSerializer& writer)
                 {
                     writer.writeBox3(core::aabbox3df(-1, -1, -1, 1, 1, 1));
                     writer.writeInt32(video::ELT_DIRECTIONAL);
                     writer.writeColorf(video::SColorf(0.8f, 0, 0, 1));
                     writer.writeColorf(video::SColorf(0, 0, 0, 1));
                     writer.writeBool8(false);
                     writer.writeVector3(core::vector3df(-1, 0, 0));
                     writer.writeFloat32(100.f);
                 });

    addCamera(device, smgr);
}

} // namespace

class LitScenePicture : public CPictureTest
{
protected:
    LitScenePicture() : CPictureTest(PictureSize) {}

    //! Whether any pixel within 2 of (x, y) differs from the background.
    static bool drawnNear(video::IImage* picture, s32 x, s32 y)
    {
        for (s32 dy = -2; dy <= 2; ++dy)
            for (s32 dx = -2; dx <= 2; ++dx)
                if (picture->getPixel(x + dx, y + dy) != Background)
                    return true;
        return false;
    }

    static const video::SColor Background;
};

const video::SColor LitScenePicture::Background(255, 0, 0, 64);

TEST_F(LitScenePicture, MatchesTheStoredPicture)
{
    buildScene(Device, Smgr);
    video::IImage* picture = draw(Background);
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->getDimension(), PictureSize);

    expectStoredPicture(Driver, picture, ExpectedPicture);

    // The point light brightens the upper left, the red sun the right; the back stays clear.
    const video::SColor upperLeft = picture->getPixel(70, 50);
    const video::SColor right = picture->getPixel(98, 60);
    EXPECT_GT(upperLeft.getGreen(), 150u);
    EXPECT_GT(right.getRed(), right.getGreen() + 60u);
    EXPECT_EQ(picture->getPixel(2, 2), Background);

    picture->drop();
}

TEST_F(LitScenePicture, DebugAidsShowOnlyWithDebugData)
{
    addCamera(Device, Smgr);
    scene::ISceneNode* light = createNode(Smgr, scene::ETNT_LIGHT, core::vector3df(0, 0, 0));
    static_cast<CTarnoLightSceneNode*>(light)->setRadius(10.f);
    // Screen columns of the icon's edge (3.33 units) and of the radius circle (10 units),
    // 40 units in front of a camera with field of view 0.8 and aspect 4:3.
    const f32 xScale = 1.f / (std::tan(0.4f) * (4.f / 3.f));
    const s32 iconX = 80 + static_cast<s32>(xScale * (10.f / 3.f) / 40.f * 80.f);
    const s32 circleX = 80 + static_cast<s32>(xScale * 10.f / 40.f * 80.f);

    video::IImage* plain = draw(Background);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(drawnNear(plain, iconX, 60));
    EXPECT_FALSE(drawnNear(plain, circleX, 60));
    plain->drop();

    light->setDebugDataVisible(scene::EDS_BBOX);
    video::IImage* icon = draw(Background);
    EXPECT_TRUE(drawnNear(icon, iconX, 60));
    EXPECT_FALSE(drawnNear(icon, circleX, 60));
    icon->drop();

    light->setDebugDataVisible(scene::EDS_MESH_WIRE_OVERLAY);
    video::IImage* circle = draw(Background);
    EXPECT_TRUE(drawnNear(circle, iconX, 60));
    EXPECT_TRUE(drawnNear(circle, circleX, 60));
    circle->drop();
}
