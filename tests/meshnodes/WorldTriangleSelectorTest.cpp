/*
 * Builds small scenes on a null device and checks which nodes take part in a scene's world
 * triangle selector, and as which kind of part. The fixture makes a scene manager and a scene over
 * it before each test, and its helpers hang nodes under the root, which then keeps them alive. The
 * first test asks for the world selector with assignment and compares the parts, their order and
 * what the nodes hold afterwards. The second asks without assignment, and once on a scene that has
 * no manager.
 */
#include "document/CTarno3DScene.h"

#include "MeshNodeFixtures.h"
#include "engine/TarnoSceneManagers.h"
#include "nodes/CTarnoAnimatedMeshSceneNode.h"
#include "nodes/CTarnoMeshSceneNode.h"

#include <cstring>
#include <string>
#include <typeinfo>

using namespace irr;

namespace
{

//! The engine's selector classes are not public; their run-time names tell them apart.
std::string kindOf(const scene::ITriangleSelector* selector)
{
    // Applying typeid to a dereferenced null pointer of a polymorphic type throws std::bad_typeid,
    // so null gets a name of its own.
    if (!selector)
        return "none";
    // The text of name() depends on the compiler and may be mangled, so the class names are
    // searched for inside it. None of the three contains another, so the order of the tests does
    // not matter.
    const char* name = typeid(*selector).name();
    if (std::strstr(name, "COctreeTriangleSelector"))
        return "octree";
    if (std::strstr(name, "CTriangleBBSelector"))
        return "box";
    if (std::strstr(name, "CTriangleSelector"))
        return "plain";
    // An unknown class comes back under its raw name, which a failed expectation then prints.
    return name;
}

class WorldTriangleSelector : public NullDeviceTest
{
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        Manager = scene::createTarnoSceneManager(Device);
        Scene = new CTarno3DScene(Manager);
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the scene goes before the manager it was built on, and both
        // before the base class tears down its part.
        Scene->drop();
        Manager->drop();
        NullDeviceTest::TearDown();
    }

    CTarnoMeshSceneNode* addMeshNode(u32 triangles, bool collision)
    {
        scene::SMesh* mesh = new scene::SMesh();
        scene::SMeshBuffer* buffer = makeBuffer(video::EMT_SOLID, triangles);
        mesh->addMeshBuffer(buffer);
        // The mesh took its own reference when the buffer was added, so the creating one is
        // released here.
        buffer->drop();
        // Adding a buffer does not update the mesh's box, so it is computed before the node gets
        // the mesh.
        mesh->recalculateBoundingBox();
        CTarnoMeshSceneNode* node =
            new CTarnoMeshSceneNode(mesh, Manager->getRootSceneNode(), Manager, -1);
        mesh->drop();
        node->setCollision(collision);
        // The parent holds the node from its construction on. The returned pointer is borrowed and
        // stays valid only while the node is in the scene.
        node->drop();
        return node;
    }

    scene::ISceneNode* addAnimatedNode(scene::IAnimatedMesh* mesh)
    {
        scene::ISceneNode* node = new scene::CTarnoAnimatedMeshSceneNode(
            mesh, Manager->getRootSceneNode(), Manager, -1, Device);
        node->drop();
        return node;
    }

    scene::ISceneManager* Manager = nullptr;
    CTarno3DScene* Scene = nullptr;
};

} // namespace

TEST_F(WorldTriangleSelector, TakesCollisionMeshesAndStillSkinnedMeshesByKind)
{
    // 64 and 65 triangles lie on both sides of the limit: the first node is expected as a plain
    // selector, the second as an octree.
    scene::ISceneNode* small = addMeshNode(64, true);
    scene::ISceneNode* large = addMeshNode(65, true);
    // Has geometry but no collision; if it were taken, the triangle count would be 151 instead of
    // 141.
    scene::ISceneNode* ghost = addMeshNode(10, false);
    CTarnoMeshSceneNode* empty =
        new CTarnoMeshSceneNode(nullptr, Manager->getRootSceneNode(), Manager, -1);
    empty->drop();

    // A skinned mesh without animation is collided with by its box; an animated one not.
    scene::ISkinnedMesh* still = Manager->createSkinnedMesh();
    scene::SSkinMeshBuffer* buffer = still->addMeshBuffer();
    // Two opposite corners give a box with volume, while the only triangle (0, 1, 0) is
    // degenerate. The twelve triangles counted later can therefore come only from the box.
    buffer->Vertices_Standard.push_back(video::S3DVertex(0, 0, 0, 0, 0, 1, 0xffffffff, 0, 0));
    buffer->Vertices_Standard.push_back(video::S3DVertex(2, 3, 4, 0, 0, 1, 0xffffffff, 0, 0));
    buffer->Indices.push_back(0);
    buffer->Indices.push_back(1);
    buffer->Indices.push_back(0);
    buffer->recalculateBoundingBox();
    still->finalize();
    // Finalised without any buffer, so its box has no extent to collide with.
    scene::ISkinnedMesh* flat = Manager->createSkinnedMesh();
    flat->finalize();
    scene::ISkinnedMesh* moving = makeSkinnedMesh(Manager, 2);
    scene::ISceneNode* statue = addAnimatedNode(still);
    scene::ISceneNode* point = addAnimatedNode(flat);
    scene::ISceneNode* walker = addAnimatedNode(moving);

    // A node that has a selector keeps it.
    scene::ITriangleSelector* own = Manager->createTriangleSelectorFromBoundingBox(large);
    large->setTriangleSelector(own);

    scene::ITriangleSelector* world = Scene->createWorldTriangleSelector(true);
    ASSERT_NE(world, nullptr);
    // Three of the seven nodes count, in the order of their creation: small, large, statue.
    ASSERT_EQ(world->getSelectorCount(), 3u);
    EXPECT_EQ(kindOf(world->getSelector(0)), "plain");
    EXPECT_EQ(kindOf(world->getSelector(1)), "octree");
    EXPECT_EQ(kindOf(world->getSelector(2)), "box");
    // The box adds two triangles for each of its six sides: 64 + 65 + 12 = 141.
    EXPECT_EQ(world->getTriangleCount(), 64 + 65 + 12);

    EXPECT_EQ(small->getTriangleSelector(), world->getSelector(0));
    // The world holds an octree for this node, yet the node keeps the box it had.
    EXPECT_EQ(large->getTriangleSelector(), own);
    EXPECT_EQ(statue->getTriangleSelector(), world->getSelector(2));
    for (scene::ISceneNode* node : {ghost, static_cast<scene::ISceneNode*>(empty), point, walker})
        EXPECT_EQ(node->getTriangleSelector(), nullptr);

    world->drop();
    own->drop();
    still->drop();
    flat->drop();
    moving->drop();
}

TEST_F(WorldTriangleSelector, WithoutAssignmentNodesStayWithoutSelectors)
{
    scene::ISceneNode* node = addMeshNode(3, true);
    scene::ITriangleSelector* world = Scene->createWorldTriangleSelector(false);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->getSelectorCount(), 1u);
    EXPECT_EQ(node->getTriangleSelector(), nullptr);
    world->drop();

    // Without a manager the result is null, not an empty selector.
    CTarno3DScene withoutManager(nullptr);
    EXPECT_EQ(withoutManager.createWorldTriangleSelector(true), nullptr);
}
