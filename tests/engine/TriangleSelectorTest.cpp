/*
 * Checks triangle selectors over two cubes on the z axis, without drawing a frame. The fixture
 * puts both cubes into one meta selector, World, and hit sends a ray along the axis to see which
 * cube answers first. The tests then leave a node out, ask for triangle owners, copy selectors for
 * a clone and take a subtree's selectors out of a world. As nothing is drawn, the absolute
 * position of a cube must be updated by hand after it is placed and before a query.
 */
#include "engine/CTarnoMetaTriangleSelector.h"

#include "engine/TarnoSceneManagers.h"
#include "engine/TarnoTriangleSelectors.h"

#include <gtest/gtest.h>

using namespace irr;
using namespace irr::scene;

namespace
{

class TriangleSelectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Device = createDevice(video::EDT_NULL, core::dimension2du(64, 64));
        Smgr = createTarnoSceneManager(Device);
        // The cast gives null if the manager returns another kind of meta selector; the first test
        // asserts that it does not.
        World = dynamic_cast<CTarnoMetaTriangleSelector*>(Smgr->createMetaTriangleSelector());
        Near = addCube(core::vector3df(0, 0, 20));
        Far = addCube(core::vector3df(0, 0, 60));
    }
    void TearDown() override
    {
        World->drop();
        Smgr->drop();
        Device->drop();
    }

    //! A 10-unit cube with a mesh selector, added to the world.
    IMeshSceneNode* addCube(const core::vector3df& position)
    {
        IMeshSceneNode* cube = Smgr->addCubeSceneNode(10.f, nullptr, -1, position);
        cube->updateAbsolutePosition();
        ITriangleSelector* selector = Smgr->createTriangleSelector(cube->getMesh(), cube);
        cube->setTriangleSelector(selector);
        World->addTriangleSelector(selector);
        // The cube and World hold their own references from here on.
        selector->drop();
        return cube;
    }

    //! What a ray along +z from the origin hits first in selector.
    ISceneNode* hit(ITriangleSelector* selector, core::vector3df* point = nullptr)
    {
        core::vector3df collision;
        core::triangle3df triangle;
        ISceneNode* node = nullptr;
        // The ray is 100 units long, so it reaches past both cubes; a miss returns null and leaves
        // point unwritten.
        const core::line3df ray(core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
        if (!Smgr->getSceneCollisionManager()->getCollisionPoint(ray, selector, collision, triangle,
                                                                 node))
            return nullptr;
        if (point)
            *point = collision;
        return node;
    }

    IrrlichtDevice* Device = nullptr;
    ISceneManager* Smgr = nullptr;
    CTarnoMetaTriangleSelector* World = nullptr;
    IMeshSceneNode* Near = nullptr;
    IMeshSceneNode* Far = nullptr;
};

} // namespace

TEST_F(TriangleSelectorTest, QueriesCanLeaveOneNodeOut)
{
    ASSERT_NE(World, nullptr);
    const s32 bothCount = World->getTriangleCount();
    core::vector3df point;
    EXPECT_EQ(hit(World, &point), Near);
    // The cube is 10 units wide around z = 20, so its front face is at 15.
    EXPECT_NEAR(point.Z, 15.f, 0.01f);

    World->setIgnoredNode(Near);
    // Both cubes have the same mesh, so leaving one out halves the count.
    EXPECT_EQ(World->getTriangleCount(), bothCount / 2);
    EXPECT_EQ(hit(World, &point), Far);
    EXPECT_NEAR(point.Z, 55.f, 0.01f);
    EXPECT_EQ(World->getSelectorCount(), 2u); // the parts are still there

    World->setIgnoredNode(nullptr);
    EXPECT_EQ(hit(World), Near);
}

TEST_F(TriangleSelectorTest, TriangleOwnersFollowTheLastQuery)
{
    // Parts may return subsets for a box; whatever they return, each triangle's owner must
    // be the cube it lies in.
    const core::aabbox3df box(-6, -6, 54, 6, 6, 66);
    core::array<core::triangle3df> triangles;
    // Room for all triangles, the most a box query can return.
    triangles.set_used(World->getTriangleCount());
    s32 count = 0;
    World->getTriangles(triangles.pointer(), triangles.size(), count, box);
    // An empty result would let the loop below pass without checking anything.
    ASSERT_GT(count, 0);
    for (s32 i = 0; i < count; ++i)
    {
        const ISceneNode* owner = World->getSceneNodeForTriangle(i);
        // Near ends at z = 25 and Far begins at 55, so 50 tells them apart.
        const bool inFarCube = triangles[i].pointA.Z > 50.f;
        EXPECT_EQ(owner, inFarCube ? static_cast<ISceneNode*>(Far) : Near) << i;
    }
}

TEST_F(TriangleSelectorTest, CopyForACloneFollowsTheClone)
{
    ISceneNode* clone = Near->clone();
    clone->setPosition(core::vector3df(0, 0, 40));
    clone->updateAbsolutePosition();
    // The copy must work with the clone's transformation: the ray meets it at 40 - 5 = 35, not at
    // Near's 15.
    ITriangleSelector* copy = createTriangleSelectorCopy(Near->getTriangleSelector(), clone);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getTriangleCount(), Near->getTriangleSelector()->getTriangleCount());
    EXPECT_EQ(copy->getSceneNodeForTriangle(0), clone);

    core::vector3df point;
    EXPECT_EQ(hit(copy, &point), clone);
    EXPECT_NEAR(point.Z, 35.f, 0.01f);

    // Copying a whole meta selector copies each part.
    ITriangleSelector* worldCopy = createTriangleSelectorCopy(World, clone);
    EXPECT_EQ(worldCopy->getSelectorCount(), 2u);
    EXPECT_EQ(worldCopy->getTriangleCount(), World->getTriangleCount());
    worldCopy->drop();
    copy->drop();
    EXPECT_EQ(createTriangleSelectorCopy(nullptr, clone), nullptr);
}

TEST_F(TriangleSelectorTest, ASubtreeLeavesTheWorldAsRemovingEachNodeInTurnWould)
{
    // Below Near: a child with its own selector, and one sharing Far's, which the world
    // holds twice: one node holding it takes out one of the two entries, the first.
    ISceneNode* own = Smgr->addEmptySceneNode(Near);
    ITriangleSelector* ownSelector = Smgr->createTriangleSelectorFromBoundingBox(own);
    own->setTriangleSelector(ownSelector);
    ISceneNode* sharing = Smgr->addEmptySceneNode(Near);
    sharing->setTriangleSelector(Far->getTriangleSelector());
    ITriangleSelector* nearSelector = Near->getTriangleSelector();
    ITriangleSelector* farSelector = Far->getTriangleSelector();

    IMetaTriangleSelector* stock = Device->getSceneManager()->createMetaTriangleSelector();
    for (IMetaTriangleSelector* world : {static_cast<IMetaTriangleSelector*>(World), stock})
    {
        SCOPED_TRACE(world == stock ? "stock" : "ours");
        // World still holds the parts added in SetUp; emptied first, both worlds get the same four
        // entries.
        world->removeAllTriangleSelectors();
        for (ITriangleSelector* part : {farSelector, nearSelector, ownSelector, farSelector})
            world->addTriangleSelector(part);
        // Taken after both entries were added, so one removed entry lowers the count by exactly
        // one.
        const s32 farReferences = farSelector->getReferenceCount();

        EXPECT_EQ(removeSubtreeSelectors(world, {Near}), 3u);
        ASSERT_EQ(world->getSelectorCount(), 1u);
        EXPECT_EQ(world->getSelector(0), farSelector);
        EXPECT_EQ(farSelector->getReferenceCount(), farReferences - 1);
        // The selector of own went with the subtree above, so a second removal finds nothing.
        EXPECT_EQ(removeSubtreeSelectors(world, {own}), 0u);
    }
    stock->drop();
    ownSelector->drop();
}
