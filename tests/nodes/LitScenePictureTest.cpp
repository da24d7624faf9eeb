// A lit sphere seen through a camera read from its record, drawn with OpenGL (under Xvfb)
// and compared with a stored picture. Set QS_UPDATE_PICTURES=1 to store a new picture.

#include "nodes/CTarnoCameraSceneNode.h"
#include "nodes/CTarnoLightSceneNode.h"

#include "engine/ETarnoNodeTypes.h"
#include "engine/TarnoSceneManagers.h"
#include "nodes/CTarnoNodeFactory.h"
#include "tests/nodes/NodeTestScene.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

// Mean absolute channel difference, and the share of pixels off by more than 48 in a channel.
void compare(video::IImage* actual, video::IImage* expected, f64& meanDifference, f64& farOffShare)
{
    u64 sum = 0;
    u32 farOff = 0;
    const core::dimension2du size = actual->getDimension();
    for (u32 y = 0; y < size.Height; ++y)
        for (u32 x = 0; x < size.Width; ++x)
        {
            const video::SColor a = actual->getPixel(x, y);
            const video::SColor e = expected->getPixel(x, y);
            const s32 d[3] = {std::abs(s32(a.getRed()) - s32(e.getRed())),
                              std::abs(s32(a.getGreen()) - s32(e.getGreen())),
                              std::abs(s32(a.getBlue()) - s32(e.getBlue()))};
            sum += d[0] + d[1] + d[2];
            if (d[0] > 48 || d[1] > 48 || d[2] > 48)
                ++farOff;
        }
    const f64 pixels = f64(size.Width) * size.Height;
    meanDifference = sum / (pixels * 3.0);
    farOffShare = farOff / pixels;
}

} // namespace

TEST(LitScenePicture, MatchesTheStoredPicture)
{
    // llvmpipe reads back black frames under Xvfb here; softpipe draws the same picture
    // everywhere. A driver chosen by the caller wins.
    setenv("GALLIUM_DRIVER", "softpipe", 0);
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_OPENGL;
    params.WindowSize = PictureSize;
    params.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = std::getenv("DISPLAY") ? createDeviceEx(params) : nullptr;
    if (!device)
        GTEST_SKIP() << "no OpenGL display";
    video::IVideoDriver* driver = device->getVideoDriver();
    scene::ISceneManager* smgr = scene::createTarnoSceneManager(device);
    buildScene(device, smgr);

    for (int frame = 0; frame < 2; ++frame)
    {
        device->run();
        driver->beginScene(true, true, video::SColor(255, 0, 0, 64));
        smgr->drawAll();
        driver->endScene();
    }
    video::IImage* picture = driver->createScreenShot();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->getDimension(), PictureSize);

    if (std::getenv("QS_UPDATE_PICTURES"))
    {
        EXPECT_TRUE(driver->writeImageToFile(picture, ExpectedPicture));
    }
    video::IImage* expected = driver->createImageFromFile(ExpectedPicture);
    ASSERT_NE(expected, nullptr) << ExpectedPicture;
    ASSERT_EQ(expected->getDimension(), PictureSize);

    f64 meanDifference = 0;
    f64 farOffShare = 0;
    compare(picture, expected, meanDifference, farOffShare);
    EXPECT_LT(meanDifference, 2.0);
    EXPECT_LT(farOffShare, 0.01);

    // The point light brightens the upper left, the red sun the right; the back stays clear.
    const video::SColor upperLeft = picture->getPixel(70, 50);
    const video::SColor right = picture->getPixel(98, 60);
    const video::SColor corner = picture->getPixel(2, 2);
    EXPECT_GT(upperLeft.getGreen(), 150u);
    EXPECT_GT(right.getRed(), right.getGreen() + 60u);
    EXPECT_EQ(corner.getBlue(), 64u);

    expected->drop();
    picture->drop();
    smgr->drop();
    device->drop();
}
