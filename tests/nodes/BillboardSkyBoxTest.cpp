/*
 * Creates billboard and sky box nodes through the node factory and checks their defaults, sizes,
 * colours, boxes and meshes. Node state is moved in four ways that must agree: through setters,
 * through attribute sets from attributesOf that deserializeAttributes reads back, through the
 * binary record body, and through clone(). The fixture's create() gives each node the same id and
 * position and leaves it to the root node, so tests use the pointers without dropping them.
 */
#include "nodes/CTarnoBillboardSceneNode.h"
#include "nodes/CTarnoSkyBoxSceneNode.h"

#include "engine/ETarnoNodeTypes.h"
#include "nodes/CTarnoNodeFactory.h"
#include "tests/nodes/NodeTestScene.h"

using namespace irr;

class BillboardSkyBoxTest : public NodeTestScene
{
protected:
    scene::ISceneNode* create(scene::ETarnoNodeType type)
    {
        STarnoNodeCreation creation{Smgr->getRootSceneNode(), Smgr, 4, core::vector3df(1, 2, 3),
                                    nullptr};
        scene::ISceneNode* node = CTarnoNodeFactory::create(type, creation);
        // The root node keeps the new node alive; the creating reference is not needed any longer.
        node->drop();
        return node;
    }

    CTarnoBillboardSceneNode* createBillboard()
    {
        // The cast is unchecked and relies on the factory making this class for the type.
        return static_cast<CTarnoBillboardSceneNode*>(create(scene::ETNT_BILLBOARD));
    }
};

TEST_F(BillboardSkyBoxTest, BillboardLoaderDefaults)
{
    CTarnoBillboardSceneNode* billboard = createBillboard();
    // The two enumerations are different types, so both sides are compared as plain numbers.
    EXPECT_EQ(static_cast<u32>(billboard->getType()), u32(scene::ETNT_BILLBOARD));
    EXPECT_EQ(billboard->getSize(), core::dimension2df(10, 10));
    // An upright billboard can turn any way, so its box is a cube with half edge (width + height)
    // / 6, here (10 + 10) / 6.
    const f32 half = 20.f / 6.f;
    EXPECT_EQ(billboard->getBoundingBox(), core::aabbox3df(-half, -half, -half, half, half, half));
    video::SColor top, bottom;
    billboard->getColor(top, bottom);
    EXPECT_EQ(top, video::SColor(0xFFFFFFFF));
    EXPECT_EQ(bottom, video::SColor(0xFFFFFFFF));
    EXPECT_EQ(billboard->getMaterialCount(), 1u);
    // There is one material, and an index beyond it still gives that one.
    EXPECT_EQ(&billboard->getMaterial(0), &billboard->getMaterial(5));
    EXPECT_FALSE(billboard->isOccludingLight());
    EXPECT_FALSE(billboard->isVertical());
}

TEST_F(BillboardSkyBoxTest, SizeReplacesZeroAndSetsTheBox)
{
    CTarnoBillboardSceneNode* billboard = createBillboard();
    // A side of zero is replaced by 1 while the other is kept, so the cube's half edge becomes (1
    // + 4) / 6.
    billboard->setSize(core::dimension2df(0, 4));
    EXPECT_EQ(billboard->getSize(), core::dimension2df(1, 4));
    const f32 half = 5.f / 6.f;
    EXPECT_EQ(billboard->getBoundingBox(), core::aabbox3df(-half, -half, -half, half, half, half));

    io::IAttributes* attributes = attributesOf(billboard);
    // A vertical billboard gets a box that is not a cube: each half edge is a third of its side.
    // Width 6 gives 2 in X and Z; height 0 is first replaced by 1 and gives 1/3 in Y.
    attributes->setAttribute("IsVertical", true);
    attributes->setAttribute("Width", 6.f);
    attributes->setAttribute("Height", 0.f);
    billboard->deserializeAttributes(attributes);
    attributes->drop();
    EXPECT_TRUE(billboard->isVertical());
    EXPECT_EQ(billboard->getSize(), core::dimension2df(6, 1));
    EXPECT_EQ(billboard->getBoundingBox(), core::aabbox3df(-2, -1.f / 3.f, -2, 2, 1.f / 3.f, 2));
}

TEST_F(BillboardSkyBoxTest, ColoursOfTopAndBottom)
{
    CTarnoBillboardSceneNode* billboard = createBillboard();
    billboard->setColor(video::SColor(0xFF112233), video::SColor(0xFF445566));
    video::SColor top, bottom;
    billboard->getColor(top, bottom);
    EXPECT_EQ(top, video::SColor(0xFF112233));
    EXPECT_EQ(bottom, video::SColor(0xFF445566));

    // The engine's file set carries the colours; the player's set does not.
    io::IAttributes* engine = attributesOf(billboard, true);
    EXPECT_EQ(engine->getAttributeAsColor("Shade_Top"), video::SColor(0xFF112233));
    EXPECT_EQ(engine->getAttributeAsColor("Shade_Down"), video::SColor(0xFF445566));
    EXPECT_TRUE(engine->existsAttribute("Id"));
    EXPECT_TRUE(engine->existsAttribute("Width"));
    engine->setAttribute("Shade_Top", video::SColor(0xFF000000));
    // With one argument both ends turn white. Black at the top and the old bottom colour can then
    // come only from the attributes.
    billboard->setColor(video::SColor(0xFFFFFFFF));
    io::SAttributeReadWriteOptions options;
    options.Flags = 8;
    billboard->deserializeAttributes(engine, &options);
    engine->drop();
    billboard->getColor(top, bottom);
    EXPECT_EQ(top, video::SColor(0xFF000000));
    EXPECT_EQ(bottom, video::SColor(0xFF445566));

    io::IAttributes* player = attributesOf(billboard);
    EXPECT_FALSE(player->existsAttribute("Shade_Top"));
    EXPECT_TRUE(player->existsAttribute("OccludesLight"));
    player->drop();
}

TEST_F(BillboardSkyBoxTest, BillboardRecordKeepsTheStoredBoxAndCloneCopiesAll)
{
    CTarnoBillboardSceneNode* billboard = createBillboard();
    // Uneven on purpose: no box computed from a size of 3 by 5 looks like this, so a reader that
    // recomputed it would be noticed.
    const core::aabbox3df stored(-7, -7, -7, 7, 7, 8);
    readBody(*billboard,
             [&](CTarnoSerializer& writer)
             {
                 // The body has no field names, so this order is the format: box, width, height,
                 // then one byte of flags.
                 writer.writeBox3(stored);
                 writer.writeFloat32(3.f);
                 writer.writeFloat32(5.f);
                 // Both low bits are set, which turns on light occlusion and the vertical mode
                 // together.
                 writer.writeUInt8(3);
             });
    EXPECT_EQ(billboard->getBoundingBox(), stored);
    EXPECT_EQ(billboard->getSize(), core::dimension2df(3, 5));
    EXPECT_TRUE(billboard->isOccludingLight());
    EXPECT_TRUE(billboard->isVertical());

    // Colours and material are not part of the body written above; the clone has to copy them
    // itself.
    billboard->setColor(video::SColor(0xFF0000FF), video::SColor(0xFF00FF00));
    billboard->getMaterial(0).Wireframe = true;
    auto* copy = static_cast<CTarnoBillboardSceneNode*>(billboard->clone());
    EXPECT_EQ(copy->getBoundingBox(), stored);
    EXPECT_EQ(copy->getSize(), core::dimension2df(3, 5));
    EXPECT_TRUE(copy->isOccludingLight());
    EXPECT_TRUE(copy->isVertical());
    EXPECT_TRUE(copy->getMaterial(0).Wireframe);
    video::SColor top, bottom;
    copy->getColor(top, bottom);
    EXPECT_EQ(top, video::SColor(0xFF0000FF));
    EXPECT_EQ(bottom, video::SColor(0xFF00FF00));

    auto* reread = createBillboard();
    // Takes the body from the clone and not from the original, so a value lost in either step
    // shows up here.
    copyBody(*copy, *reread);
    EXPECT_EQ(reread->getBoundingBox(), stored);
    EXPECT_TRUE(reread->isVertical());
}

TEST_F(BillboardSkyBoxTest, SkyBoxStartsAsAClampedSixSidedCube)
{
    auto* sky = static_cast<CTarnoSkyBoxSceneNode*>(create(scene::ETNT_SKY_BOX));
    EXPECT_EQ(static_cast<u32>(sky->getType()), u32(scene::ETNT_SKY_BOX));
    EXPECT_EQ(sky->getAutomaticCulling(), scene::EAC_OFF);
    // Asserted, as is the count of six, because the loops below use the mesh and index its sides.
    ASSERT_NE(sky->getOwnMesh(), nullptr);
    ASSERT_EQ(sky->getMaterialCount(), 6u);
    for (u32 i = 0; i < 6; ++i)
    {
        EXPECT_EQ(sky->getMesh()->getMeshBuffer(i)->getVertexCount(), 4u);
        // With a repeating texture, filtering at the border would mix in the opposite edge and
        // draw visible seams along the cube.
        EXPECT_EQ(sky->getMaterial(i).TextureLayer[0].TextureWrapU, video::ETC_CLAMP_TO_EDGE);
    }
    // Every side faces the inside: its normal points back at the centre.
    for (u32 i = 0; i < 6; ++i)
    {
        const video::S3DVertex* v =
            static_cast<const video::S3DVertex*>(sky->getMesh()->getMeshBuffer(i)->getVertices());
        // With a normal of length one, -1 means that the side lies at distance 1 from the centre
        // and that its normal points the opposite way.
        EXPECT_FLOAT_EQ(v[0].Normal.dotProduct(v[0].Pos), -1.f) << "side " << i;
    }

    // A mesh read from the record is clamped too, and survives a clone.
    scene::SMesh* mesh = Smgr->getMeshManipulator()->createMeshCopy(sky->getMesh());
    // One side is set to repeat before the mesh is handed over, so that setOwnMesh has something
    // to correct.
    mesh->getMeshBuffer(2)->getMaterial().TextureLayer[0].TextureWrapU = video::ETC_REPEAT;
    sky->setOwnMesh(mesh);
    mesh->drop();
    EXPECT_EQ(sky->getMaterial(2).TextureLayer[0].TextureWrapU, video::ETC_CLAMP_TO_EDGE);
    auto* copy = static_cast<CTarnoSkyBoxSceneNode*>(sky->clone());
    ASSERT_NE(copy->getOwnMesh(), nullptr);
    // The clone has a mesh of its own instead of sharing the original's.
    EXPECT_NE(copy->getOwnMesh(), sky->getOwnMesh());
    EXPECT_EQ(copy->getMaterialCount(), 6u);
    EXPECT_EQ(static_cast<u32>(copy->getType()), u32(scene::ETNT_SKY_BOX));
}
