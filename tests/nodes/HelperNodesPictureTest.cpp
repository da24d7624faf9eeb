// Sky boxes and billboards drawn with OpenGL (under Xvfb) and compared with stored
// pictures. Set QS_UPDATE_PICTURES=1 to store new pictures.

#include "nodes/CTarnoBillboardSceneNode.h"
#include "nodes/CTarnoCameraSceneNode.h"
#include "nodes/CTarnoSkyBoxSceneNode.h"

#include "engine/ETarnoNodeTypes.h"
#include "nodes/CTarnoNodeFactory.h"
#include "tests/support/CPictureTest.h"
#include "tests/support/StoredPicture.h"

#include <gtest/gtest.h>

#include <string>

using namespace irr;

namespace
{

const core::dimension2du PictureSize(160, 120);
const video::SColor Background(255, 0, 0, 64);
// Sides in the sky box's buffer order: front (+X), left (+Z), back (-X), right (-Z), top,
// bottom.
const video::SColor SideColors[6] = {0xFFC03020, 0xFF30C020, 0xFF2030C0,
                                     0xFFC0C020, 0xFFC020C0, 0xFF20C0C0};

std::string picturePath(const std::string& name)
{
    return std::string(QS_TEST_DATA) + "/nodes/data/" + name + ".png";
}

} // namespace

class HelperNodesPicture : public CPictureTest
{
protected:
    HelperNodesPicture() : CPictureTest(PictureSize) {}

    void SetUp() override
    {
        CPictureTest::SetUp();
        if (!Device)
            return;
        Camera = new CTarnoCameraSceneNode(Smgr->getRootSceneNode(), Smgr, 1);
        Camera->drop();
        Smgr->setActiveCamera(Camera);
    }

    //! A texture of one colour; with the left half in another when given.
    video::ITexture* texture(const char* name, video::SColor color,
                             video::SColor left = video::SColor(0))
    {
        video::IImage* image = Driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(8, 8));
        image->fill(color);
        for (u32 y = 0; left.color && y < 8; ++y)
            for (u32 x = 0; x < 4; ++x)
                image->setPixel(x, y, left);
        video::ITexture* result = Driver->addTexture(name, image);
        image->drop();
        return result;
    }

    scene::ISceneNode* create(scene::ETarnoNodeType type, const core::vector3df& position)
    {
        STarnoNodeCreation creation{Smgr->getRootSceneNode(), Smgr, -1, position, nullptr};
        scene::ISceneNode* node = CTarnoNodeFactory::create(type, creation);
        node->drop();
        return node;
    }

    //! Draws two frames from the camera at position looking at target; the caller drops
    //! the picture.
    video::IImage* drawFrom(const core::vector3df& position, const core::vector3df& target)
    {
        Camera->setPosition(position);
        Camera->setTarget(target);
        return draw(Background);
    }

    static bool near(video::SColor actual, video::SColor expected)
    {
        return std::abs(s32(actual.getRed()) - s32(expected.getRed())) < 8 &&
               std::abs(s32(actual.getGreen()) - s32(expected.getGreen())) < 8 &&
               std::abs(s32(actual.getBlue()) - s32(expected.getBlue())) < 8;
    }

    CTarnoCameraSceneNode* Camera = nullptr;
};

TEST_F(HelperNodesPicture, SkyBoxSeenFromInsideInFourDirections)
{
    auto* sky = static_cast<CTarnoSkyBoxSceneNode*>(create(scene::ETNT_SKY_BOX, {}));
    for (u32 i = 0; i < 6; ++i)
        sky->getMaterial(i).setTexture(
            0, texture(("side" + std::to_string(i)).c_str(), SideColors[i]));
    // Something solid in front, which the sky must not cover.
    scene::ISceneNode* cube = Smgr->addCubeSceneNode(2.f, nullptr, -1, core::vector3df(10, 0, 0));

    cube->setMaterialFlag(video::EMF_LIGHTING, false);

    const struct
    {
        const char* Name;
        core::vector3df Direction;
        u32 Side;
    } views[] = {{"sky_front", {1, 0, 0}, 0},
                 {"sky_left", {0, 0, 1}, 1},
                 {"sky_back", {-1, 0, 0}, 2},
                 {"sky_right", {0, 0, -1}, 3}};
    for (const auto& view : views)
    {
        // Far from the sky box's own place: the sky stays around the camera.
        const core::vector3df eye(0, 0, 0);
        video::IImage* picture = drawFrom(eye, eye + view.Direction * 10.f);
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(near(picture->getPixel(80, 10), SideColors[view.Side])) << view.Name;
        expectStoredPicture(Driver, picture, picturePath(view.Name));
        picture->drop();
    }

    video::IImage* away = drawFrom(core::vector3df(0, 0, 5000), core::vector3df(-10, 0, 5000));
    EXPECT_TRUE(near(away->getPixel(80, 60), SideColors[2])) << "the sky moved with the camera";
    away->drop();

    video::IImage* front = drawFrom(core::vector3df(0, 0, 0), core::vector3df(10, 0, 0));
    EXPECT_FALSE(near(front->getPixel(80, 60), SideColors[0])) << "the cube stays in front";
    front->drop();
}

TEST_F(HelperNodesPicture, BillboardFacesTheCameraFromTwoPositions)
{
    auto* billboard =
        static_cast<CTarnoBillboardSceneNode*>(create(scene::ETNT_BILLBOARD, {0, 0, 0}));
    billboard->getMaterial(0).Lighting = false;
    billboard->getMaterial(0).setTexture(
        0, texture("halves", video::SColor(0xFF20C020), video::SColor(0xFFC02020)));

    // The same quad, red half on the left, from the front and from the side.
    for (const core::vector3df& eye : {core::vector3df(0, 0, -30), core::vector3df(30, 0, 0)})
    {
        video::IImage* picture = drawFrom(eye, core::vector3df(0, 0, 0));
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(near(picture->getPixel(72, 60), video::SColor(0xFFC02020)));
        EXPECT_TRUE(near(picture->getPixel(88, 60), video::SColor(0xFF20C020)));
        EXPECT_EQ(picture->getPixel(80, 10), Background);
        expectStoredPicture(Driver, picture, picturePath("billboard"));
        picture->drop();
    }
}
