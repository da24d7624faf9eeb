/*
 * Tests the static mesh node on a null-driver device: the passes it registers for, where its
 * materials live, how it handles a shared and an own mesh, cloning, and how it is written and
 * read. Nodes under the root are drawn through drawFrame, which counts primitives, while the
 * others have no parent and are held by the test alone. The record tests pass a node's body
 * through the chunk helpers of the base fixture, with extra bytes added to try the reader's
 * limits. Reference counts matter throughout: a mesh is dropped once a node holds it.
 */
#include "nodes/CTarnoMeshSceneNode.h"

#include "document/CTarnoDocumentSaver.h"
#include "record/ITarnoMetaDataEntry.h"

#include "MeshNodeFixtures.h"
#include "engine/TarnoSceneManagers.h"

#include <cstring>
#include <vector>

using namespace irr;

namespace
{

//! Records the pass of every render call and the primitives drawn by it.
class CPassRecordingMeshNode : public CTarnoMeshSceneNode
{
public:
    using CTarnoMeshSceneNode::CTarnoMeshSceneNode;

    std::vector<scene::E_SCENE_NODE_RENDER_PASS> Passes;

    // The pass is taken from the manager before the real render runs. The number of primitives
    // comes from the driver through drawFrame.
    void render() override
    {
        Passes.push_back(SceneManager->getSceneNodeRenderPass());
        CTarnoMeshSceneNode::render();
    }
};

//! The null driver's own renderers are all solid; this one is transparent.
class CTransparentRenderer : public video::IMaterialRenderer
{
public:
    bool isTransparent() const override { return true; }
};

class MeshSceneNode : public NullDeviceTest
{
protected:
    void SetUp() override
    {
        NullDeviceTest::SetUp();
        CTransparentRenderer* renderer = new CTransparentRenderer();
        // The driver returns the index of the new renderer, which serves as the material type. The
        // driver holds the renderer, so the local reference can go.
        Transparent = static_cast<video::E_MATERIAL_TYPE>(Driver->addMaterialRenderer(renderer));
        renderer->drop();
        // Replaces the manager set by the base, which belongs to the device. This one is owned by
        // the fixture, so TearDown drops it before the base drops the device.
        Smgr = scene::createTarnoSceneManager(Device);
        // The camera looks at the origin from Z -10, so the small triangles of makeMesh lie in
        // view and aren't culled.
        Smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, -10), core::vector3df(0, 0, 0));
    }

    void TearDown() override
    {
        Smgr->drop();
        NullDeviceTest::TearDown();
    }

    //! Draws one frame; returns the primitives drawn.
    u32 drawFrame()
    {
        // beginScene resets the driver's count and endScene publishes it, so the number has to be
        // read after endScene.
        Driver->beginScene();
        Smgr->drawAll();
        Driver->endScene();
        return Driver->getPrimitiveCountDrawn(0);
    }

    video::E_MATERIAL_TYPE Transparent = video::EMT_SOLID;
};

const video::E_MATERIAL_TYPE Solid = video::EMT_SOLID;

} // namespace

TEST_F(MeshSceneNode, RegistersForThePassesOfItsMaterialsAndDrawsEachBufferOnce)
{
    using Pass = scene::E_SCENE_NODE_RENDER_PASS;
    struct SCase
    {
        const char* Name;
        std::vector<video::E_MATERIAL_TYPE> Types;
        // The expected order is the order of drawing, solid before transparent, whichever buffer
        // comes first in the mesh.
        std::vector<Pass> Passes;
        u32 Primitives; // buffer i has i + 1 triangles
    };
    // With two buffers the count is 1 + 2 = 3. In the mixed case a node drawing both buffers in
    // both passes would reach 6, and one registering per buffer would list a pass twice in the
    // uniform cases.
    const SCase cases[] = {
        {"no buffers", {}, {}, 0},
        {"solid only", {Solid, Solid}, {scene::ESNRP_SOLID}, 3},
        {"transparent only", {Transparent, Transparent}, {scene::ESNRP_TRANSPARENT}, 3},
        {"both", {Transparent, Solid}, {scene::ESNRP_SOLID, scene::ESNRP_TRANSPARENT}, 3},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        scene::SMesh* mesh = makeMesh(c.Types);
        CPassRecordingMeshNode* node =
            new CPassRecordingMeshNode(mesh, Smgr->getRootSceneNode(), Smgr, 1);
        mesh->drop();
        EXPECT_EQ(drawFrame(), c.Primitives);
        EXPECT_EQ(node->Passes, c.Passes);
        // Taking the node out of the root keeps its triangles out of the next case's count; drop
        // then gives up the test's own reference.
        node->remove();
        node->drop();
    }
}

TEST_F(MeshSceneNode, WithoutMeshOrWhenHiddenRegistersForNoPass)
{
    CPassRecordingMeshNode* empty =
        new CPassRecordingMeshNode(nullptr, Smgr->getRootSceneNode(), Smgr, 1);
    scene::SMesh* mesh = makeMesh({Solid});
    CPassRecordingMeshNode* hidden =
        new CPassRecordingMeshNode(mesh, Smgr->getRootSceneNode(), Smgr, 2);
    mesh->drop();
    // This mesh would draw one triangle if visible, so a count of 0 shows that hiding the node
    // works.
    hidden->setVisible(false);
    EXPECT_EQ(drawFrame(), 0u);
    EXPECT_TRUE(empty->Passes.empty());
    EXPECT_TRUE(hidden->Passes.empty());
    // Both nodes are still children of the root, which releases them when TearDown drops the
    // manager.
    empty->drop();
    hidden->drop();
}

TEST_F(MeshSceneNode, MaterialsComeFromTheNodeTheSharedMeshOrTheOwnMesh)
{
    scene::SMesh* mesh = makeMesh({Solid, Transparent});
    CTarnoMeshSceneNode* node = new CTarnoMeshSceneNode(mesh, nullptr, Smgr, 1);

    // Shared mesh: the node edits its own copies.
    node->getMaterial(0).Wireframe = true;
    EXPECT_FALSE(mesh->getMeshBuffer(0)->getMaterial().Wireframe);
    EXPECT_EQ(node->getMaterialCount(), 2u);

    // Read-only: the buffers' materials show through, edits are discarded.
    node->setReadOnlyMaterials(true);
    EXPECT_EQ(node->getMaterial(1).MaterialType, Transparent);
    // The node hands out a copy in this mode, so the write succeeds but reaches neither the buffer
    // nor a later call.
    node->getMaterial(1).MaterialType = Solid;
    EXPECT_EQ(mesh->getMeshBuffer(1)->getMaterial().MaterialType, Transparent);
    // The wireframe flag set on the node's own copy earlier is hidden, because the buffer's
    // material is now the one returned.
    EXPECT_FALSE(node->getMaterial(0).Wireframe);

    // Own mesh: edits land in the buffers, whatever the read-only flag.
    node->setOwnMesh(mesh);
    node->getMaterial(0).Wireframe = true;
    EXPECT_TRUE(mesh->getMeshBuffer(0)->getMaterial().Wireframe);
    EXPECT_EQ(node->getMaterialCount(), 2u);

    // Out of range never touches a buffer.
    node->getMaterial(7).Lighting = false;
    EXPECT_TRUE(mesh->getMeshBuffer(0)->getMaterial().Lighting);
    EXPECT_TRUE(mesh->getMeshBuffer(1)->getMaterial().Lighting);

    node->drop();
    // The node held the mesh in both roles; a count of 1 shows that it gave back each reference.
    EXPECT_EQ(mesh->getReferenceCount(), 1);
    mesh->drop();
}

TEST_F(MeshSceneNode, SetMeshKeepsTheOwnMeshPointerAndTheSwitchMakesOrReleasesOne)
{
    CTarnoMeshSceneNode* node = new CTarnoMeshSceneNode(nullptr, nullptr, Smgr, 1);
    // A node without a mesh reports this fixed box of two units a side, not an empty one.
    const core::aabbox3df stored = node->getBoundingBox();
    EXPECT_EQ(stored, core::aabbox3df(-1, -1, -1, 1, 1, 1));

    node->setOwnMeshEnabled(true);
    scene::IMesh* own = node->getOwnMesh();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(node->getMesh(), own);
    // Enabling it again must keep the existing mesh, since a new one would throw away the
    // contents.
    node->setOwnMeshEnabled(true);
    EXPECT_EQ(node->getOwnMesh(), own);

    scene::SMesh* shared = makeMesh({Solid});
    node->setMesh(shared);
    EXPECT_EQ(node->getMesh(), shared);
    EXPECT_EQ(node->getOwnMesh(), own);
    // Null is ignored here: the mesh drawn stays the shared one.
    node->setMesh(nullptr);
    EXPECT_EQ(node->getMesh(), shared);

    // Switching off clears the drawn mesh too, even though it was a different one by now. The
    // count of 1 below shows that the node let go of it.
    node->setOwnMeshEnabled(false);
    EXPECT_EQ(node->getOwnMesh(), nullptr);
    EXPECT_EQ(node->getMesh(), nullptr);
    EXPECT_EQ(shared->getReferenceCount(), 1);
    shared->drop();
    node->drop();
}

TEST_F(MeshSceneNode, CloneDuplicatesTheOwnMeshAndSharesTheMetadata)
{
    scene::SMesh* mesh = makeMesh({Solid, Transparent});
    CTarnoMeshSceneNode* node = new CTarnoMeshSceneNode(nullptr, nullptr, Smgr, 7);
    node->setOwnMesh(mesh);
    mesh->drop();
    node->setCollision(false);
    node->setOccludingLight(false);
    node->setFourthFlag(false);
    node->setText("kept by the source only");
    // The node keeps the entry after the local drop, so the pointer can still be compared with the
    // clone's below.
    ITarnoMetaDataEntry* entry = node->createEntry(0);
    node->addEntry(entry);
    entry->drop();

    // With a null parent the clone isn't put under any node, so the test owns it and has to drop
    // it.
    CTarnoMeshSceneNode* copy = static_cast<CTarnoMeshSceneNode*>(node->clone(nullptr, Smgr));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getID(), 7);
    ASSERT_NE(copy->getOwnMesh(), nullptr);
    EXPECT_NE(copy->getOwnMesh(), node->getOwnMesh());
    EXPECT_EQ(copy->getMesh(), copy->getOwnMesh());
    EXPECT_EQ(copy->getMaterialCount(), 2u);
    EXPECT_FALSE(copy->isCollision());
    EXPECT_FALSE(copy->isOccludingLight());
    EXPECT_FALSE(copy->getFourthFlag());
    // The id, the three flags and the metadata carry over to the clone, but the text doesn't.
    EXPECT_TRUE(copy->getText().empty());
    ASSERT_EQ(copy->getEntryCount(), 1u);
    // The same pointer is expected, so a change made to the entry through one node is seen through
    // the other.
    EXPECT_EQ(copy->getEntry(0), entry);

    // With an own mesh this writes into the mesh buffer, so the source staying unchanged shows
    // that the buffers were duplicated as well.
    copy->getMaterial(0).Wireframe = true;
    EXPECT_FALSE(node->getMaterial(0).Wireframe);
    copy->drop();
    node->drop();
}

TEST_F(MeshSceneNode, RecordBodyRoundTripsWithTheOwnMeshAndSkipsUnknownChunks)
{
    scene::SMesh* mesh = makeMesh({Solid, Transparent});
    CTarnoMeshSceneNode* source = new CTarnoMeshSceneNode(nullptr, nullptr, Smgr, 1);
    source->setOwnMesh(mesh);
    mesh->drop();
    source->setReadOnlyMaterials(true);
    source->setCollision(false);
    source->setText("room");

    // An unknown sub-chunk (tag 99, three bytes) after the known ones.
    const std::vector<u8> unknown = {99, 0, 3, 0, 0, 0, 1, 2, 3};
    const std::vector<u8> data = writeBodyChunk(*source, unknown);

    CTarnoMeshSceneNode* target = new CTarnoMeshSceneNode(nullptr, nullptr, Smgr, 2);
    // Zero bytes left means the reader stepped over the nine unknown bytes and stopped exactly at
    // the end of the body.
    EXPECT_EQ(readBodyChunk(*target, data), 0);
    EXPECT_TRUE(target->isReadOnlyMaterials());
    EXPECT_FALSE(target->isCollision());
    // These two flags weren't changed in the source, so they come back with their initial value,
    // true.
    EXPECT_TRUE(target->isOccludingLight());
    EXPECT_TRUE(target->getFourthFlag());
    EXPECT_EQ(target->getText(), "room");
    ASSERT_NE(target->getOwnMesh(), nullptr);
    EXPECT_EQ(target->getOwnMesh()->getMeshBufferCount(), 2u);
    EXPECT_EQ(target->getMaterial(1).MaterialType, Transparent);
    source->drop();
    target->drop();
}

TEST_F(MeshSceneNode, PropertiesUseThePlayerOrTheEngineNames)
{
    scene::SMesh* mesh = makeMesh({Solid});
    // The mesh cache stores animated meshes, so the static one is wrapped to get a name. The
    // wrapper in the cache keeps the mesh alive after the drops.
    scene::SAnimatedMesh* named = new scene::SAnimatedMesh(mesh);
    Smgr->getMeshCache()->addMesh("box.mesh", named);
    named->drop();
    mesh->drop();

    CTarnoMeshSceneNode* node = new CTarnoMeshSceneNode(mesh, nullptr, Smgr, 1);
    node->setName("wall");
    io::IAttributes* player = Device->getFileSystem()->createEmptyAttributes(Driver);
    node->serializeAttributes(player);
    EXPECT_STREQ(player->getAttributeAsString("Name").c_str(), "wall");
    EXPECT_TRUE(player->getAttributeAsBool("Collision"));
    EXPECT_TRUE(player->getAttributeAsBool("OccludesLight"));
    // Written without options, the attributes leave out the mesh; the same node lists it below
    // when the flags are passed.
    EXPECT_FALSE(player->existsAttribute("Mesh"));

    player->setAttribute("Collision", false);
    player->setAttribute("Position", core::vector3df(1, 2, 3));
    node->deserializeAttributes(player);
    EXPECT_FALSE(node->isCollision());
    // The absolute position is already right without a call to updateAbsolutePosition, so reading
    // the attributes has to refresh it.
    EXPECT_EQ(node->getAbsolutePosition(), core::vector3df(1, 2, 3));

    io::SAttributeReadWriteOptions options;
    // This flag value switches the node to the engine's attribute names: Mesh and
    // ReadOnlyMaterials appear and Collision disappears.
    options.Flags = 8;
    io::IAttributes* engine = Device->getFileSystem()->createEmptyAttributes(Driver);
    node->serializeAttributes(engine, &options);
    EXPECT_STREQ(engine->getAttributeAsString("Mesh").c_str(), "box.mesh");
    EXPECT_TRUE(engine->existsAttribute("ReadOnlyMaterials"));
    EXPECT_TRUE(engine->existsAttribute("AutomaticCulling"));
    EXPECT_FALSE(engine->existsAttribute("Collision"));

    player->drop();
    engine->drop();
    node->drop();
}

TEST_F(MeshSceneNode, SubChunkRunningPastTheBodyEndsItThere)
{
    CTarnoMeshSceneNode* source = new CTarnoMeshSceneNode(nullptr, nullptr, Smgr, 1);
    source->setText("kept");
    // Tag 99 claiming 65535 bytes, in a body that ends right after its header.
    const std::vector<u8> data = writeBodyChunk(*source, {99, 0, 0xff, 0xff, 0, 0});
    CTarnoMeshSceneNode* target = new CTarnoMeshSceneNode(nullptr, nullptr, Smgr, 2);
    EXPECT_EQ(readBodyChunk(*target, data), 0);
    EXPECT_EQ(target->getText(), "kept");
    source->drop();
    target->drop();
}

TEST_F(MeshSceneNode, RecordCarriesMaterialChunksOnlyWhenTheMaterialsLiveInTheNode)
{
    // Counts the material chunks directly inside one written node record.
    auto materialChunks = [](CTarnoMeshSceneNode* node)
    {
        CTarnoSerializer writer;
        CTarnoDocumentSaver(writer).writeNode(node, 1);
        const std::vector<u8>& data = writer.data();
        // Skips the fixed start of the record to reach the first chunk. With an empty name this is
        // 6 + 12 + 0 + 36 + 1 + 4 = 59, and a change to the common record must be matched here.
        size_t at = 6 + 12 + std::strlen(node->getName()) + 36 + 1 + 4; // header, common record
        u32 count = 0;
        // A chunk header takes six bytes, so fewer than that left ends the walk.
        while (at + 6 <= data.size())
        {
            u16 tag;
            s32 length;
            // Copying avoids an unaligned read, as chunks can start at any offset. The values are
            // taken in the machine's byte order, which must be little-endian like the record.
            std::memcpy(&tag, &data[at], 2);
            std::memcpy(&length, &data[at + 2], 4);
            count += tag == 11;
            // The step passes over the whole content, so chunks nested inside another one aren't
            // counted.
            at += 6 + static_cast<size_t>(length);
        }
        return count;
    };
    scene::SMesh* mesh = makeMesh({Solid, Transparent});
    CTarnoMeshSceneNode* node = new CTarnoMeshSceneNode(mesh, nullptr, Smgr, 1);
    // One chunk per buffer: the mesh has two, and the node edits its own copies of their
    // materials.
    EXPECT_EQ(materialChunks(node), 2u);
    node->setReadOnlyMaterials(true);
    EXPECT_EQ(materialChunks(node), 0u);
    // The flag is turned off again so that the count of 0 below is due to the own mesh alone.
    node->setReadOnlyMaterials(false);
    node->setOwnMesh(mesh);
    EXPECT_EQ(materialChunks(node), 0u);
    node->drop();
    mesh->drop();
}
