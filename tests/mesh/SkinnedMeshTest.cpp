/*
 * Checks the skinned mesh format with meshes built in code and with records written by hand, then
 * the table that ties animation ranges to meshes. Round trips go through CTarnoMeshWriter and
 * CTarnoMeshReader; hand-made records go through readHandMade and writeJoint, which makes it
 * possible to write counts and indices that are out of range. The reader is expected to drop such
 * data, log bad counts and references, and still return a mesh. Ranges live outside the mesh in a
 * table that holds a reference to it, so the reference counts checked here include that one.
 */
#include "MeshTestSupport.h"

#include "document/CTarnoDocumentLoader.h"
#include "document/CTarnoDocumentSaver.h"
#include "record/CTarnoMeshReader.h"
#include "record/CTarnoMeshWriter.h"
#include "document/STarnoEmbeddedFile.h"
#include "engine/CTarnoAnimationRanges.h"

using namespace irr;
using Joint = scene::ISkinnedMesh::SJoint;

namespace
{

//! A quad of one buffer and a three-joint skeleton: root, and two children of the root.
scene::ISkinnedMesh* makeSkinnedMesh(scene::ISceneManager* smgr)
{
    scene::ISkinnedMesh* mesh = smgr->createSkinnedMesh();
    scene::SSkinMeshBuffer* buffer = mesh->addMeshBuffer();
    buffer->VertexType = video::EVT_2TCOORDS;
    buffer->Vertices_2TCoords.set_used(4);
    // Bit 0 of i gives X and bit 1 gives Y: the corners are (0,0), (1,0), (0,1) and (1,1). The two
    // triangles below share the edge from 1 to 2.
    for (u32 i = 0; i < 4; ++i)
        buffer->Vertices_2TCoords[i].Pos.set(f32(i & 1), f32(i >> 1), 0.f);
    const u16 indices[] = {0, 1, 2, 2, 1, 3};
    for (u16 index : indices)
        buffer->Indices.push_back(index);
    buffer->Material.DiffuseColor = 0xFF804020;

    Joint* root = mesh->addJoint();
    root->Name = "root";
    root->LocalMatrix.setTranslation(core::vector3df(1.f, 2.f, 3.f));
    Joint* arm = mesh->addJoint(root);
    arm->Name = "arm";
    arm->LocalMatrix.setRotationDegrees(core::vector3df(0.f, 90.f, 0.f));
    Joint* leg = mesh->addJoint(root);
    leg->Name = "leg";
    leg->AttachedMeshes.push_back(0);

    mesh->addPositionKey(arm)->position.set(0.f, 1.f, 0.f);
    scene::ISkinnedMesh::SPositionKey* late = mesh->addPositionKey(arm);
    late->frame = 30.f;
    late->position.set(0.f, 4.f, 0.f);
    // Keys span frames 0 to 30 without repeats, so that finalize leaves them as they are.
    mesh->addScaleKey(arm)->scale.set(1.f, 1.f, 1.f);
    scene::ISkinnedMesh::SScaleKey* scale = mesh->addScaleKey(arm);
    scale->frame = 30.f;
    scale->scale.set(2.f, 2.f, 2.f);
    mesh->addRotationKey(arm)->rotation.makeIdentity();
    scene::ISkinnedMesh::SRotationKey* rotation = mesh->addRotationKey(arm);
    rotation->frame = 30.f;
    // A quarter turn about Y: for 90 degrees, Y and W are sin 45 and cos 45, both about 0.7071.
    rotation->rotation.set(0.f, 0.70710677f, 0.f, 0.70710677f);
    for (u32 i = 0; i < 4; ++i)
    {
        scene::ISkinnedMesh::SWeight* weight = mesh->addWeight(i < 2 ? root : arm);
        weight->buffer_id = 0;
        weight->vertex_id = i;
        weight->strength = 0.25f * (i + 1);
    }
    mesh->setAnimationSpeed(24.f);
    // Comes after the last joint, key and weight, since finalizing prepares the mesh from what has
    // been added so far.
    mesh->finalize();
    scene::CTarnoAnimationRanges::set(mesh, {{"walk", 0.f, 30.f, 25.f}, {"idle", 31.f, 40.f, 0.f}});
    return mesh;
}

// Finds the parent by searching the children of each joint, because a joint is linked to its
// children and not back to its parent. Returns -1 for a root joint.
s32 parentOf(scene::ISkinnedMesh* mesh, u32 joint)
{
    const core::array<Joint*>& joints = mesh->getAllJoints();
    for (u32 i = 0; i < joints.size(); ++i)
        if (joints[i]->Children.linear_search(joints[joint]) >= 0)
            return static_cast<s32>(i);
    return -1;
}

} // namespace

class SkinnedMeshTest : public MeshTest
{
protected:
    //! Reads the embedded mesh file that fills the whole of the writer's bytes.
    scene::ISkinnedMesh* readBack(const CTarnoSerializer& writer)
    {
        auto reader = readerFor(writer);
        scene::IAnimatedMesh* mesh = CTarnoMeshReader::readEmbeddedMeshFile(
            *reader, static_cast<s32>(writer.data().size()), "hero.b3d");
        // Reading must stop exactly at the end of the data; a wrong size for a record would leave
        // bytes over.
        EXPECT_EQ(reader->getPosition(), reader->getSize());
        EXPECT_EQ(mesh->getMeshType(), scene::EAMT_SKINNED);
        return static_cast<scene::ISkinnedMesh*>(mesh);
    }

    //! Writes the embedded mesh file header and lets body add the chunks.
    template <class Body> scene::ISkinnedMesh* readHandMade(Body body)
    {
        CTarnoSerializer writer(Device);
        writer.writeInt32(0);
        writer.writeFloat32(30.f);
        body(writer);
        return readBack(writer);
    }

    //! Writes a joint record.
    static void writeJoint(CTarnoSerializer& writer, const char* name, s32 parent,
                           std::function<void(CTarnoSerializer&)> keys = {})
    {
        writer.beginChunk(33);
        writer.writeString(name);
        for (u32 i = 0; i < 32; ++i)
            writer.writeFloat32(i % 5 == 0 ? 1.f : 0.f);
        writer.writeInt32(parent);
        // A record ends with five counts, each followed by its entries: attached buffers, position
        // keys, scale keys, rotation keys and weights. A callback has to write them itself in this
        // order; without one, five zeros make a joint that has none.
        if (keys)
            keys(writer);
        else
            for (u32 i = 0; i < 5; ++i)
                writer.writeInt32(0);
        writer.endChunk();
    }
};

// Compares joints by index, which works because makeSkinnedMesh adds the parent before its
// children and the order is then kept. Sizes are asserted before the elements are compared, so a
// short array ends the test instead of being read past its end.
TEST_F(SkinnedMeshTest, RoundTripKeepsBuffersJointsKeysWeightsAndRanges)
{
    scene::ISkinnedMesh* mesh = makeSkinnedMesh(Device->getSceneManager());
    CTarnoSerializer writer(Device);
    CTarnoMeshWriter::writeEmbeddedMeshFile(writer, mesh);
    scene::ISkinnedMesh* read = readBack(writer);

    EXPECT_FLOAT_EQ(read->getAnimationSpeed(), 24.f);
    EXPECT_EQ(read->getFrameCount(), mesh->getFrameCount());
    ASSERT_EQ(read->getMeshBufferCount(), 1u);
    scene::SSkinMeshBuffer* buffer = read->getMeshBuffers()[0];
    EXPECT_EQ(buffer->getVertexType(), video::EVT_2TCOORDS);
    EXPECT_EQ(buffer->getVertexCount(), 4u);
    EXPECT_EQ(buffer->getIndexCount(), 6u);
    EXPECT_EQ(buffer->Material.DiffuseColor, video::SColor(0xFF804020));

    ASSERT_EQ(read->getJointCount(), 3u);
    for (u32 i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const Joint* original = mesh->getAllJoints()[i];
        const Joint* copy = read->getAllJoints()[i];
        EXPECT_EQ(copy->Name, original->Name);
        EXPECT_EQ(parentOf(read, i), parentOf(mesh, i));
        EXPECT_TRUE(copy->LocalMatrix.equals(original->LocalMatrix));
        EXPECT_TRUE(copy->GlobalInversedMatrix.equals(original->GlobalInversedMatrix));
        EXPECT_EQ(copy->AttachedMeshes.size(), original->AttachedMeshes.size());
        ASSERT_EQ(copy->PositionKeys.size(), original->PositionKeys.size());
        ASSERT_EQ(copy->ScaleKeys.size(), original->ScaleKeys.size());
        ASSERT_EQ(copy->RotationKeys.size(), original->RotationKeys.size());
        ASSERT_EQ(copy->Weights.size(), original->Weights.size());
        for (u32 k = 0; k < copy->PositionKeys.size(); ++k)
        {
            EXPECT_EQ(copy->PositionKeys[k].frame, original->PositionKeys[k].frame);
            EXPECT_EQ(copy->PositionKeys[k].position, original->PositionKeys[k].position);
        }
        for (u32 k = 0; k < copy->RotationKeys.size(); ++k)
            EXPECT_TRUE(copy->RotationKeys[k].rotation == original->RotationKeys[k].rotation);
        for (u32 k = 0; k < copy->Weights.size(); ++k)
        {
            EXPECT_EQ(copy->Weights[k].vertex_id, original->Weights[k].vertex_id);
            EXPECT_EQ(copy->Weights[k].strength, original->Weights[k].strength);
        }
    }
    // The loop compares only the number of scale keys, so the value of one is checked here: joint
    // 1 is the arm, and its second key doubles the size.
    EXPECT_EQ(read->getAllJoints()[1]->ScaleKeys[1].scale, core::vector3df(2.f, 2.f, 2.f));

    const auto& ranges = scene::CTarnoAnimationRanges::get(read);
    ASSERT_EQ(ranges.size(), 2u);
    const scene::STarnoAnimationRange* walk = scene::CTarnoAnimationRanges::find(read, "walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->Begin, 0.f);
    EXPECT_EQ(walk->End, 30.f);
    EXPECT_EQ(walk->Speed, 25.f);
    EXPECT_EQ(ranges[1].Name, "idle");
    EXPECT_TRUE(Log.empty()) << Log.front();
    read->drop();
    mesh->drop();
}

// Writes two keys of five floats each, the frame and then W, X, Y, Z. The first puts 1 in front
// and must come back as quaternion(0, 0, 0, 1), whose constructor takes W last. The second has a
// squared length of 0.25 + 0.25 + 0.25 + 0.0625 = 0.8125, so it also shows that the reader does
// not normalize.
TEST_F(SkinnedMeshTest, RotationKeysAreStoredWFirst)
{
    scene::ISkinnedMesh* mesh = readHandMade(
        [](CTarnoSerializer& w)
        {
            writeJoint(w, "spine", -1,
                       [](CTarnoSerializer& k)
                       {
                           k.writeInt32(0);
                           k.writeInt32(0);
                           k.writeInt32(0);
                           k.writeInt32(2);
                           const f32 keys[2][5] = {{0.f, 1.f, 0.f, 0.f, 0.f},
                                                   {10.f, 0.5f, 0.5f, -0.5f, 0.25f}};
                           for (const auto& key : keys)
                               for (f32 value : key)
                                   k.writeFloat32(value);
                           k.writeInt32(0);
                       });
        });
    ASSERT_EQ(mesh->getJointCount(), 1u);
    const core::array<scene::ISkinnedMesh::SRotationKey>& keys =
        mesh->getAllJoints()[0]->RotationKeys;
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_TRUE(keys[0].rotation == core::quaternion(0.f, 0.f, 0.f, 1.f));
    EXPECT_EQ(keys[1].rotation.W, 0.5f);
    EXPECT_EQ(keys[1].rotation.X, 0.5f);
    EXPECT_EQ(keys[1].rotation.Y, -0.5f);
    EXPECT_EQ(keys[1].rotation.Z, 0.25f);
    mesh->drop();
}

// A parent index counts only if it names a joint that was read earlier, that is from 0 up to but
// not including the joint's own index. The third joint has index 2 and may name 0; the fourth has
// index 3 and may not name 3. Other values make a root joint, and none of the joints is lost.
TEST_F(SkinnedMeshTest, ParentIndicesOutsideTheJointsReadSoFarMakeRootJoints)
{
    scene::ISkinnedMesh* mesh = readHandMade(
        [](CTarnoSerializer& w)
        {
            writeJoint(w, "first", -1);
            writeJoint(w, "second", 5); // not read yet
            writeJoint(w, "third", 0);
            writeJoint(w, "fourth", 3); // itself
            writeJoint(w, "fifth", -7);
        });
    ASSERT_EQ(mesh->getJointCount(), 5u);
    const s32 expected[] = {-1, -1, 0, -1, -1};
    for (u32 i = 0; i < 5; ++i)
        EXPECT_EQ(parentOf(mesh, i), expected[i]) << mesh->getJointName(i);
    mesh->drop();
}

// Only the header is written. The reader must return a mesh rather than null, with the speed from
// the header.
TEST_F(SkinnedMeshTest, AnEmptySkinnedMeshIsStillAMesh)
{
    scene::ISkinnedMesh* mesh = readHandMade([](CTarnoSerializer&) {});
    EXPECT_EQ(mesh->getJointCount(), 0u);
    EXPECT_EQ(mesh->getMeshBufferCount(), 0u);
    EXPECT_FLOAT_EQ(mesh->getAnimationSpeed(), 30.f);
    EXPECT_TRUE(scene::CTarnoAnimationRanges::get(mesh).empty());
    mesh->drop();
}

TEST_F(SkinnedMeshTest, ReferencesToMissingBuffersOrVerticesAreDroppedBeforeFinalizing)
{
    // Joint before its buffer; weights at vertex 2 (missing) and buffer 1 (missing), one
    // attachment to buffer 4 (missing), and an index past the buffer's two vertices.
    scene::ISkinnedMesh* mesh = readHandMade(
        [](CTarnoSerializer& w)
        {
            writeJoint(w, "bone", -1,
                       [](CTarnoSerializer& k)
                       {
                           k.writeInt32(2);
                           k.writeInt32(0);
                           k.writeInt32(4);
                           k.writeInt32(0);
                           k.writeInt32(0);
                           k.writeInt32(0);
                           k.writeInt32(3);
                           const std::pair<u16, s32> weights[] = {{0, 1}, {0, 2}, {1, 0}};
                           for (const auto& weight : weights)
                           {
                               k.writeUInt16(weight.first);
                               k.writeInt32(weight.second);
                               k.writeFloat32(1.f);
                           }
                       });
            w.beginChunk(15);
            w.writeBox3(core::aabbox3df(0, 0, 0, 1, 1, 1));
            w.beginChunk(17);
            // Two vertices of 36 bytes, the size of a standard vertex: position 12, normal 12,
            // colour 4, texture coordinates 8.
            std::vector<u8> vertices(2 * 36, 0);
            w.writeBytes(vertices.data(), vertices.size());
            w.endChunk();
            w.beginChunk(16);
            for (u16 index : {0, 1, 2})
                w.writeUInt16(index);
            w.endChunk();
            w.endChunk();
        });
    ASSERT_EQ(mesh->getMeshBufferCount(), 1u);
    // One bad index empties the whole list, including the valid 0 and 1.
    EXPECT_EQ(mesh->getMeshBuffer(0)->getIndexCount(), 0u);
    const Joint* bone = mesh->getAllJoints()[0];
    ASSERT_EQ(bone->AttachedMeshes.size(), 1u);
    EXPECT_EQ(bone->AttachedMeshes[0], 0u);
    ASSERT_EQ(bone->Weights.size(), 1u);
    EXPECT_EQ(bone->Weights[0].vertex_id, 1u);
    EXPECT_TRUE(logged("mesh \"hero.b3d\" buffer 0: index 2 past vertex count 2"));
    EXPECT_TRUE(
        logged("mesh \"hero.b3d\": 3 joint references to missing buffers or vertices dropped"));
    // Skinning follows the kept weights into the buffers, so a reference left dangling would be
    // used here.
    mesh->animateMesh(0.f, 1.f);
    mesh->skinMesh();
    mesh->drop();
}

TEST_F(SkinnedMeshTest, KeyCountsBeyondTheJointRecordAreCut)
{
    scene::ISkinnedMesh* mesh = readHandMade(
        [](CTarnoSerializer& w)
        {
            writeJoint(w, "greedy", -1,
                       [](CTarnoSerializer& k)
                       {
                           // No attachments, then a huge count of position keys, but the record
                           // ends after 16 bytes of key data: a frame and a vector, which is one
                           // key.
                           k.writeInt32(0);
                           k.writeInt32(0x7FFFFFFF);
                           k.writeFloat32(0.f);
                           k.writeVector3(core::vector3df(1.f, 2.f, 3.f));
                       });
            // The next joint must still be read properly, so the reader has to go on from the end
            // of the cut record.
            writeJoint(w, "after", 0);
        });
    ASSERT_EQ(mesh->getJointCount(), 2u);
    EXPECT_EQ(mesh->getAllJoints()[0]->PositionKeys.size(), 1u);
    EXPECT_EQ(parentOf(mesh, 1), 0);
    EXPECT_TRUE(logged("joint \"greedy\": key or weight counts exceed the record"));
    mesh->drop();
}

TEST_F(SkinnedMeshTest, EmbeddedMeshFilesAreRegisteredOnceInTheMeshCache)
{
    scene::ISkinnedMesh* source = makeSkinnedMesh(Device->getSceneManager());
    CTarnoSerializer meshData(Device);
    CTarnoMeshWriter::writeEmbeddedMeshFile(meshData, source);
    source->drop();
    CTarnoSerializer emptyData(Device);
    emptyData.writeInt32(0);
    emptyData.writeFloat32(0.f);

    CTarnoSerializer writer(Device);
    // The second entry repeats the first name with empty content. The first one wins, as the hero
    // below still has its 3 joints.
    CTarnoDocumentSaver(writer).writeEmbeddedFiles(
        {{STarnoEmbeddedFile::MESH, "hero.b3d", meshData.data()},
         {STarnoEmbeddedFile::MESH, "hero.b3d", emptyData.data()},
         {STarnoEmbeddedFile::MESH, "empty.b3d", emptyData.data()}});
    scene::IMeshCache* cache = Device->getSceneManager()->getMeshCache();
    scene::IAnimatedMesh* first = nullptr;
    // The second round reads the same bytes into a cache that already holds both names; it must
    // find the same mesh object and add none.
    for (int load = 0; load < 2; ++load)
    {
        auto reader = readerFor(writer);
        ASSERT_EQ(reader->readChunkHeader(), 12);
        CTarnoDocumentLoader(*reader).readEmbeddedFiles(nullptr, nullptr);
        EXPECT_EQ(reader->getPosition(), reader->getSize());
        scene::IAnimatedMesh* hero = cache->getMeshByName("hero.b3d");
        ASSERT_NE(hero, nullptr);
        if (!first)
            first = hero;
        EXPECT_EQ(hero, first);
        EXPECT_EQ(hero->getReferenceCount(), 2); // the cache and the range table
        EXPECT_EQ(static_cast<scene::ISkinnedMesh*>(hero)->getJointCount(), 3u);
        EXPECT_EQ(cache->getMeshCount(), 2u);
    }
    EXPECT_NE(scene::CTarnoAnimationRanges::find(first, "walk"), nullptr);
    EXPECT_EQ(static_cast<scene::ISkinnedMesh*>(cache->getMeshByName("empty.b3d"))->getJointCount(),
              0u);
}

// The ranges belong to a mesh by its address. If the first mesh were freed, a new one could get
// its address and with it ranges that are not its own; the reference held by the table prevents
// this.
TEST(AnimationRangesTest, KeepTheirMeshUntilNothingElseHoldsIt)
{
    IrrlichtDevice* device = createDevice(video::EDT_NULL);
    scene::ISceneManager* smgr = device->getSceneManager();
    scene::ISkinnedMesh* mesh = smgr->createSkinnedMesh();
    scene::CTarnoAnimationRanges::set(mesh, {{"walk", 0.f, 30.f, 25.f}});
    EXPECT_EQ(mesh->getReferenceCount(), 2);
    mesh->drop(); // only the table holds it now, so it cannot be replaced at its address

    scene::ISkinnedMesh* other = smgr->createSkinnedMesh();
    scene::CTarnoAnimationRanges::set(other, {{"run", 0.f, 10.f, 25.f}});
    EXPECT_EQ(scene::CTarnoAnimationRanges::get(other).size(), 1u);
    // Removing the ranges gives back the table's reference and leaves that of the creator.
    scene::CTarnoAnimationRanges::remove(other);
    EXPECT_EQ(other->getReferenceCount(), 1);
    other->drop();
    device->drop();
}

// releaseUnused lets go of a mesh only when the table holds the last reference. It is called
// twice: before the drop it must leave the mesh alone, and after it the mesh is deleted.
TEST(AnimationRangesTest, LetTheirMeshGoOnceNothingElseHoldsIt)
{
    struct CTrackedMesh : scene::SAnimatedMesh
    {
        explicit CTrackedMesh(bool& deleted) : Deleted(deleted) {}
        ~CTrackedMesh() override { Deleted = true; }
        // Refers to a variable outside the mesh, so the flag can still be read after deletion.
        bool& Deleted;
    };
    bool deleted = false;
    CTrackedMesh* mesh = new CTrackedMesh(deleted);
    scene::CTarnoAnimationRanges::set(mesh, {{"walk", 0.f, 30.f, 25.f}});
    scene::CTarnoAnimationRanges::releaseUnused();
    EXPECT_FALSE(deleted) << "its creator still holds it";
    mesh->drop();
    EXPECT_FALSE(deleted);
    scene::CTarnoAnimationRanges::releaseUnused();
    EXPECT_TRUE(deleted);
}
