/*
 * Checks that clearing a panorama scene empties its scene graph and leaves one freshly built cube,
 * however often it is done.
 */
#include "DocumentTestSupport.h"

#include "document/CTarnoPanoramaScene.h"
#include "engine/TarnoSceneManagers.h"

using namespace irr;

TEST_F(DocumentTest, PanoramaClearLeavesOnlyANewCube)
{
    scene::ISceneManager* smgr = scene::createTarnoSceneManager(Device);
    CTarnoPanoramaScene* panorama = new CTarnoPanoramaScene(smgr);
    // The test gives up its own reference but goes on using smgr, which relies on the panorama
    // keeping the manager alive until it is dropped at the end.
    smgr->drop();
    scene::ISceneNode* root = smgr->getRootSceneNode();
    CTestNode* leftover = new CTestNode(root, smgr, 5, core::vector3df());
    // The root holds the node from now on, so clear() may destroy it; the pointer is not used
    // again.
    leftover->drop();

    panorama->clear();
    ASSERT_EQ(root->getChildren().size(), 1u);
    scene::ISceneNode* cubeNode = *root->getChildren().begin();
    EXPECT_EQ(panorama->getPanoramaMeshNode(), cubeNode);
    EXPECT_EQ(cubeNode->getID(), -1);
    EXPECT_EQ(cubeNode->getPosition(), core::vector3df(0, 0, 0));
    EXPECT_EQ(cubeNode->getScale(), core::vector3df(1, 1, 1));
    auto* meshNode = dynamic_cast<scene::IMeshSceneNode*>(cubeNode);
    ASSERT_NE(meshNode, nullptr);
    scene::IMesh* cube = meshNode->getMesh();
    ASSERT_NE(cube, nullptr);
    ASSERT_EQ(cube->getMeshBufferCount(), 6u);
    for (u32 i = 0; i < 6; ++i)
    {
        // One buffer per cube face: four corners, and two triangles of three indices.
        EXPECT_EQ(cube->getMeshBuffer(i)->getVertexCount(), 4u);
        EXPECT_EQ(cube->getMeshBuffer(i)->getIndexCount(), 6u);
    }
    EXPECT_EQ(cube->getBoundingBox().MinEdge, core::vector3df(-1, -1, -1));
    EXPECT_EQ(cube->getBoundingBox().MaxEdge, core::vector3df(1, 1, 1));

    panorama->clear();
    EXPECT_EQ(root->getChildren().size(), 1u) << "clearing again rebuilds, never adds";
    EXPECT_TRUE(panorama->getHotspots().empty());
    panorama->drop();
}
