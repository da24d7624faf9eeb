/*
 * Writes real models through the mesh writer, reads the bytes back and compares the copy with what
 * the engine loaded. Skinned models go through the embedded mesh file format and are compared down
 * to joints and a posed frame; other models are reduced to their first frame and go through the
 * static mesh format. Models that are not installed are skipped, and a message logged during the
 * round trip fails the test.
 */
#include "MeshTestSupport.h"

#include "record/CTarnoMeshReader.h"
#include "record/CTarnoMeshWriter.h"

#include <cstring>

using namespace irr;

namespace
{

//! Models nobody here wrote, from Debian's assimp-testmodels and minetest-data.
const char* const MODELS[] = {
    "/usr/share/assimp/models/OBJ/spider.obj",
    "/usr/share/assimp/models/3DS/fels.3ds",
    "/usr/share/assimp/models/B3D/WusonBlitz.b3d",
    "/usr/share/assimp/models/X/test.x",
    "/usr/share/assimp/models/X/BCN_Epileptic.X",
    "/usr/share/assimp/models/MS3D/jeep1.ms3d",
    "/usr/share/assimp/models/MS3D/Wuson.ms3d",
    "/usr/share/assimp/models/MD2/faerie.md2",
    "/usr/share/assimp/models/IRRMesh/spider.irrmesh",
    "/usr/share/games/minetest/games/minetest_game/mods/player_api/models/character.b3d",
};

// The type and count are asserted before the memcmp because its length comes from the original
// alone; a shorter copy would be read past its end. Vertices must match bit for bit, and the
// texture must be the same object, not an equal one.
void expectSameBuffer(const scene::IMeshBuffer* original, const scene::IMeshBuffer* copy)
{
    ASSERT_EQ(copy->getVertexType(), original->getVertexType());
    ASSERT_EQ(copy->getVertexCount(), original->getVertexCount());
    EXPECT_EQ(copy->getIndexCount(), original->getIndexCount());
    EXPECT_EQ(std::memcmp(copy->getVertices(), original->getVertices(),
                          original->getVertexCount() *
                              video::getVertexPitchFromType(original->getVertexType())),
              0);
    EXPECT_EQ(copy->getMaterial().TextureLayer[0].Texture,
              original->getMaterial().TextureLayer[0].Texture);
}

} // namespace

class RealModelTest : public MeshTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(RealModelTest, SurvivesWritingAndReading)
{
    if (!Device->getFileSystem()->existFile(GetParam()))
        GTEST_SKIP() << GetParam() << " is not installed";
    scene::IAnimatedMesh* model = Device->getSceneManager()->getMesh(GetParam());
    ASSERT_NE(model, nullptr);
    // Drops what was logged while the engine loaded the file, so that the last check sees only
    // messages from writing and reading.
    Log.clear();
    CTarnoSerializer writer(Device);

    if (model->getMeshType() == scene::EAMT_SKINNED)
    {
        auto* skinned = static_cast<scene::ISkinnedMesh*>(model);
        CTarnoMeshWriter::writeEmbeddedMeshFile(writer, skinned);
        auto reader = readerFor(writer);
        auto* read = static_cast<scene::ISkinnedMesh*>(CTarnoMeshReader::readEmbeddedMeshFile(
            *reader, static_cast<s32>(writer.data().size()), GetParam()));
        ASSERT_EQ(read->getMeshBufferCount(), skinned->getMeshBufferCount());
        for (u32 i = 0; i < skinned->getMeshBufferCount(); ++i)
            expectSameBuffer(skinned->getMeshBuffer(i), read->getMeshBuffer(i));
        ASSERT_EQ(read->getJointCount(), skinned->getJointCount());
        // Joints may be renumbered so that parents come first; they keep their names.
        for (u32 i = 0; i < skinned->getJointCount(); ++i)
        {
            const scene::ISkinnedMesh::SJoint* a = skinned->getAllJoints()[i];
            const s32 number = read->getJointNumber(a->Name.c_str());
            // getJointNumber gives -1 for an unknown name, which must not be used as an index.
            ASSERT_GE(number, 0) << a->Name.c_str();
            const scene::ISkinnedMesh::SJoint* b = read->getAllJoints()[number];
            EXPECT_EQ(b->Name, a->Name);
            EXPECT_EQ(b->Children.size(), a->Children.size());
            EXPECT_EQ(b->Weights.size(), a->Weights.size());
            EXPECT_EQ(b->RotationKeys.size(), a->RotationKeys.size());
        }
        EXPECT_EQ(read->getFrameCount(), skinned->getFrameCount());
        EXPECT_EQ(read->isStatic(), skinned->isStatic());
        // Both skin alike half-way through the animation.
        const s32 frame = static_cast<s32>(skinned->getFrameCount() / 2);
        scene::IMesh* posed = skinned->getMesh(frame);
        scene::IMesh* readPosed = read->getMesh(frame);
        // Every seventh vertex is compared, starting at 0, with a tolerance of 0.001, as the
        // positions are results of float arithmetic rather than stored values.
        for (u32 i = 0; i < posed->getMeshBufferCount(); ++i)
            for (u32 v = 0; v < posed->getMeshBuffer(i)->getVertexCount(); v += 7)
                ASSERT_TRUE(readPosed->getMeshBuffer(i)->getPosition(v).equals(
                    posed->getMeshBuffer(i)->getPosition(v), 1e-3f))
                    << "buffer " << i << " vertex " << v;
        read->drop();
    }
    else
    {
        scene::IMesh* frame = model->getMesh(0);
        CTarnoMeshWriter::writeStaticMesh(writer, frame);
        auto reader = readerFor(writer);
        // readStaticMesh starts after the chunk header, so the header is consumed here first.
        ASSERT_EQ(reader->readChunkHeader(), 14);
        scene::SMesh* read = CTarnoMeshReader::readStaticMesh(*reader, GetParam());
        ASSERT_EQ(read->getMeshBufferCount(), frame->getMeshBufferCount());
        for (u32 i = 0; i < frame->getMeshBufferCount(); ++i)
            expectSameBuffer(frame->getMeshBuffer(i), read->getMeshBuffer(i));
        EXPECT_EQ(read->getBoundingBox(), frame->getBoundingBox());
        read->drop();
    }
    // Log.front() is evaluated only on failure, so an empty log is never asked for its first
    // entry.
    EXPECT_TRUE(Log.empty()) << Log.front();
}

INSTANTIATE_TEST_SUITE_P(Models, RealModelTest, ::testing::ValuesIn(MODELS),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them to be unique. Keeping the extension helps:
                             // spider.obj becomes spider_obj and spider.irrmesh becomes
                             // spider_irrmesh.
                             std::string name = info.param;
                             name = name.substr(name.find_last_of('/') + 1);
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });
