/*
 * Checks the water node's reflection size, property limits, stored body, refresh rate, underwater
 * test and clip projection. The fixture places a flat surface and an active camera in the scene,
 * and the refresh test draws frames on a stepped clock and watches the time of the last
 * reflection. The size and the clip projection are static functions, so their tests need no water
 * node and run over tables of cases. Water and cameras belong to the root once added, and the
 * helpers return borrowed pointers.
 */
#include "nodes/CTarnoWaterSceneNode.h"

#include "engine/CTarnoRealTime.h"
#include "engine/ETarnoNodeTypes.h"
#include "nodes/CTarnoCameraSceneNode.h"
#include "nodes/CTarnoNodeFactory.h"
#include "tests/nodes/NodeTestScene.h"
#include "tests/nodes/WaterSurface.h"

using namespace irr;

class WaterSceneNodeTest : public NodeTestScene
{
protected:
    CTarnoWaterSceneNode* addWater(f32 size = 20)
    {
        STarnoNodeCreation creation{Smgr->getRootSceneNode(), Smgr, 9, core::vector3df(0, 0, 0),
                                    nullptr};
        auto* water = static_cast<CTarnoWaterSceneNode*>(
            CTarnoNodeFactory::create(scene::ETNT_WATER, creation));
        water->drop();
        scene::SMesh* surface = createWaterSurface(size);
        water->setOwnMesh(surface);
        surface->drop();
        // The underwater test asks for positions without drawing a frame, so the absolute
        // transform has to be brought up to date by hand here and in addCamera.
        water->updateAbsolutePosition();
        return water;
    }

    CTarnoCameraSceneNode* addCamera(const core::vector3df& position, const core::vector3df& target)
    {
        auto* camera =
            new CTarnoCameraSceneNode(Smgr->getRootSceneNode(), Smgr, 1, position, target);
        // The farthest camera used here stands about 2010 units from the water, which must still
        // lie in front of the far plane.
        camera->setFarValue(5000);
        Smgr->setActiveCamera(camera);
        camera->drop();
        camera->updateAbsolutePosition();
        return camera;
    }

    void setAttribute(scene::ISceneNode* node, const c8* name, f32 value)
    {
        io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes();
        attributes->addFloat(name, value);
        node->deserializeAttributes(attributes);
        attributes->drop();
    }

    //! Draws frames 20 ms apart, calling before each; how many reflections were due.
    u32 countReflections(CTarnoWaterSceneNode* water, u32 frames,
                         const std::function<void(u32)>& before = nullptr)
    {
        u32 reflections = 0;
        // A reflection is recognised by a changed time stamp. This works because the clock moves
        // before each draw, so two reflections never share a time while a fixed step is set.
        u32 last = water->getLastReflectionTime();
        for (u32 frame = 0; frame < frames; ++frame)
        {
            CTarnoRealTime::advanceFrame();
            if (before)
                before(frame);
            Smgr->drawAll();
            if (water->getLastReflectionTime() != last)
                ++reflections;
            last = water->getLastReflectionTime();
        }
        return reflections;
    }
};

TEST_F(WaterSceneNodeTest, ReflectionTextureSizes)
{
    const struct
    {
        // Each expected side is a power of two and at most 512. Low gives half of Middle for the
        // same screen, a details value of 7 gives the same 512 x 512 as High does for a smaller
        // screen, and a height of 6 still yields 1 rather than 0.
        core::dimension2du Screen;
        s32 Details;
        core::dimension2du Expected;
    } cases[] = {
        {{1280, 720}, CTarnoWaterSceneNode::ED_MIDDLE, {512, 256}},
        {{1280, 720}, CTarnoWaterSceneNode::ED_LOW, {256, 128}},
        {{800, 600}, CTarnoWaterSceneNode::ED_HIGH, {512, 512}},
        {{1920, 1080}, 7, {512, 512}},
        {{200, 6}, CTarnoWaterSceneNode::ED_LOW, {64, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CTarnoWaterSceneNode::reflectionTextureSize(c.Screen, c.Details), c.Expected)
            << c.Screen.Width << "x" << c.Screen.Height << " details " << c.Details;
}

TEST_F(WaterSceneNodeTest, PropertiesAreClampedAndAlphaIsTheColoursAlphaByte)
{
    CTarnoWaterSceneNode* water = addWater();
    EXPECT_EQ(static_cast<u32>(water->getType()), u32(scene::ETNT_WATER));
    EXPECT_FALSE(water->isCollision());
    EXPECT_FALSE(water->isOccludingLight());
    EXPECT_FALSE(water->getFourthFlag());

    io::IAttributes* shown = attributesOf(water);
    EXPECT_STREQ(shown->getAttributeAsEnumeration("Details"), "Middle");
    EXPECT_FLOAT_EQ(shown->getAttributeAsFloat("WaterFlowDirection.X"), 0.1f);
    EXPECT_FLOAT_EQ(shown->getAttributeAsFloat("Alpha"), 0xb2 / 255.f);
    EXPECT_TRUE(shown->existsAttribute("UnderWaterAlpha"));
    shown->drop();

    // Values outside the range are pulled to the nearest limit instead of being refused: 50
    // becomes 10, and the length of -3 below becomes 0.
    setAttribute(water, "WaveHeight", 50);
    EXPECT_FLOAT_EQ(water->getWaveHeight(), 10);
    setAttribute(water, "WaveLength", -3);
    EXPECT_FLOAT_EQ(water->getWaveLength(), 0);
    // Half of 255 is 127.5, which is cut to 127 = 0x7f. Only the top byte changes; the colour part
    // dfebf7 stays.
    setAttribute(water, "Alpha", 0.5f);
    EXPECT_EQ(water->getWaterColor().color, 0x7fdfebf7u);
    // An alpha of 4 is limited to 1, which gives the byte 0xff.
    setAttribute(water, "UnderWaterAlpha", 4);
    EXPECT_EQ(water->getUnderWaterColor().color, 0xff545aa5u);

    io::IAttributes* off = Device->getFileSystem()->createEmptyAttributes();
    off->addBool("ColorWhenUnderwater", false);
    water->deserializeAttributes(off);
    off->drop();
    // The attributes are a snapshot, so they are read again after the change. Both underwater
    // entries disappear while the tint is switched off.
    shown = attributesOf(water);
    EXPECT_FALSE(shown->existsAttribute("UnderWaterColor"));
    EXPECT_FALSE(shown->existsAttribute("UnderWaterAlpha"));
    shown->drop();
}

TEST_F(WaterSceneNodeTest, BodyAndCloneKeepTheSettingsAndTheSurface)
{
    CTarnoWaterSceneNode* water = addWater();
    setAttribute(water, "WaveHeight", 2);
    setAttribute(water, "Alpha", 0.25f);
    // With no parent, the copy is held by this test's reference and released by the drop below.
    auto* copy = new CTarnoWaterSceneNode(nullptr, Smgr, 4, core::vector3df());
    copyBody(*water, *copy);
    CTarnoSerializer first(Device), second(Device);
    water->writeBody(first);
    copy->writeBody(second);
    EXPECT_EQ(first.data(), second.data());
    EXPECT_FLOAT_EQ(copy->getWaveHeight(), 2);
    ASSERT_NE(copy->getOwnMesh(), nullptr);
    EXPECT_EQ(copy->getOwnMesh()->getMeshBuffer(0)->getVertexCount(), 4u);
    copy->drop();

    auto* clone = static_cast<CTarnoWaterSceneNode*>(water->clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getWaterColor(), water->getWaterColor());
    EXPECT_FLOAT_EQ(clone->getWaveHeight(), 2);
    ASSERT_NE(clone->getOwnMesh(), nullptr);
    // The clone must have a mesh object of its own, and it starts without a reflection texture
    // instead of sharing the original's.
    EXPECT_NE(clone->getOwnMesh(), water->getOwnMesh());
    EXPECT_EQ(clone->getReflectionTexture(), nullptr);
}

TEST_F(WaterSceneNodeTest, AFarStillCameraRefreshesOncePerSecondAMovingOneEveryFrame)
{
    CTarnoWaterSceneNode* water = addWater(20);
    CTarnoCameraSceneNode* camera =
        addCamera(core::vector3df(0, 200, -2000), core::vector3df(0, 0, 0));
    // At 20 ms a frame, 150 frames last three seconds. The first frame reflects, then roughly
    // frames 51 and 101; the next would fall just after the end, so the count is 3.
    CTarnoRealTime::setFixedStep(20);
    // The first registration reflects at once, the next ones a second apart.
    EXPECT_EQ(countReflections(water, 150), 3u);

    camera->setPosition(core::vector3df(0, 10, -20));
    // The camera moves one unit along x per frame. The limit of 49 allows a single frame without a
    // reflection.
    const u32 moving = countReflections(
        water, 50,
        [camera](u32 frame) { camera->setPosition(core::vector3df(f32(frame), 10, -20)); });
    EXPECT_GE(moving, 49u);
    // Near and still: once more than 100 ms have passed, every sixth 20 ms frame.
    const u32 still = countReflections(water, 50);
    // The step is static and would carry over into later tests, so it is reset before the check.
    // The expected 8 follows from 50 / 6 rounded down: after five frames exactly 100 ms have
    // passed, which is not yet enough.
    CTarnoRealTime::setFixedStep(0);
    EXPECT_EQ(still, 8u);
}

TEST_F(WaterSceneNodeTest, UnderwaterOnlyBelowThePlaneInsideTheExtent)
{
    CTarnoWaterSceneNode* water = addWater(20);
    const struct
    {
        // A surface of size 20 reaches 10 units to each side of the origin, so 9 is inside, while
        // 15 along x and 30 along z are outside even though the eye is below the plane.
        core::vector3df Eye;
        bool Under;
    } cases[] = {
        {{0, -5, 0}, true},   {{9, -1, -9}, true},  {{0, 5, 0}, false},
        {{15, -5, 0}, false}, {{0, -5, 30}, false},
    };
    for (const auto& c : cases)
    {
        CTarnoCameraSceneNode* camera = addCamera(c.Eye, c.Eye + core::vector3df(0, 0, 10));
        EXPECT_EQ(water->isCameraUnderwater(camera), c.Under)
            << c.Eye.X << "," << c.Eye.Y << "," << c.Eye.Z;
    }
}

TEST_F(WaterSceneNodeTest, TheClipProjectionCutsAwayWhatLiesUnderThePlane)
{
    core::matrix4 projection;
    projection.buildProjectionMatrixPerspectiveFovLH(1.0f, 4.f / 3.f, 1.f, 1000.f);
    // A view space plane 10 below the eye, facing up.
    const core::plane3df plane(core::vector3df(0, -10, 0), core::vector3df(0, 1, 0));
    const struct
    {
        // All four points lie between the ordinary near and far planes at 1 and 1000, so only the
        // water plane can cut any of them. Those at -9 and -11 sit one unit to either side of it.
        core::vector3df Point;
        bool Kept;
    } cases[] = {
        {{0, -9, 50}, true},
        {{0, -11, 50}, false},
        {{5, 0, 200}, true},
        {{0, -30, 100}, false},
    };
    for (bool minusW : {true, false})
    {
        const core::matrix4 clip = CTarnoWaterSceneNode::clipProjection(projection, plane, minusW);
        for (const auto& c : cases)
        {
            f32 out[4];
            clip.transformVect(out, c.Point);
            // The water plane takes the place of the near plane, so a point is kept when it passes
            // the near test. That test is z >= -w in OpenGL's clip space and z >= 0 in the other
            // convention, both taken before the division by w.
            const bool kept = minusW ? out[2] >= -out[3] : out[2] >= 0;
            EXPECT_EQ(kept, c.Kept) << c.Point.Y << "," << c.Point.Z << (minusW ? " GL" : "");
            EXPECT_LE(out[2], out[3]) << "beyond the far plane";
        }
    }
}
