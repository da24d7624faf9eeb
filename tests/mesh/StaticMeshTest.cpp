/*
 * Checks that static meshes survive writing and reading, and that odd or damaged buffer records
 * are handled in a fixed way. The first test builds one buffer of each of three vertex types,
 * sends the mesh through CTarnoMeshWriter and back through CTarnoMeshReader, and compares the two.
 * The second puts the chunks together by hand, so that it can leave out, reorder or spoil them.
 * Both finish in readBack, which needs a reader standing at the start of the mesh chunk, and both
 * expect it to end exactly at the last byte.
 */
#include "MeshTestSupport.h"

#include "record/CTarnoMeshReader.h"
#include "record/CTarnoMeshWriter.h"

#include <cstring>
#include <functional>

using namespace irr;

namespace
{

// The caller owns the one reference to the new buffer. The shift moves the triangle along X, so
// buffers made with 0, 10 and 20 can't be mistaken for each other.
template <class Buffer> Buffer* makeTriangle(f32 shift)
{
    Buffer* buffer = new Buffer();
    buffer->Vertices.set_used(3);
    for (u32 i = 0; i < 3; ++i)
    {
        buffer->Vertices[i].Pos.set(shift + i, 2.f * i, -1.f * i);
        buffer->Vertices[i].Normal.set(0.f, 1.f, 0.f);
        buffer->Vertices[i].Color.set(255, 10 * i, 20, 30);
        buffer->Vertices[i].TCoords.set(0.5f * i, 0.25f);
    }
    // The order 0, 2, 1 differs from plain counting, so the later check that index 1 holds 2 means
    // something.
    buffer->Indices.push_back(0);
    buffer->Indices.push_back(2);
    buffer->Indices.push_back(1);
    buffer->recalculateBoundingBox();
    return buffer;
}

//! Reads the static mesh chunk that the writer's bytes start with.
scene::SMesh* readBack(CTarnoDeserializer& reader, const c8* name = "test mesh")
{
    // The header has to be consumed here, because readStaticMesh starts behind it.
    EXPECT_EQ(reader.readChunkHeader(), 14);
    return CTarnoMeshReader::readStaticMesh(reader, name);
}

} // namespace

TEST_F(MeshTest, StaticMeshKeepsEachBuffersVertexTypeVerticesIndicesMaterialAndBox)
{
    scene::SMesh* mesh = new scene::SMesh();
    scene::SMeshBuffer* standard = makeTriangle<scene::SMeshBuffer>(0.f);
    scene::SMeshBufferLightMap* twoCoords = makeTriangle<scene::SMeshBufferLightMap>(10.f);
    twoCoords->Vertices[1].TCoords2.set(7.f, 8.f);
    scene::SMeshBufferTangents* tangents = makeTriangle<scene::SMeshBufferTangents>(20.f);
    tangents->Vertices[2].Tangent.set(1.f, 0.f, 0.f);
    tangents->Vertices[2].Binormal.set(0.f, 0.f, 1.f);
    standard->Material.DiffuseColor = 0xFF112233;
    twoCoords->Material.MaterialType = video::EMT_LIGHTMAP;
    tangents->Material.Lighting = false;
    tangents->Material.Shininess = 12.5f;
    scene::IMeshBuffer* buffers[] = {standard, twoCoords, tangents};
    for (scene::IMeshBuffer* buffer : buffers)
    {
        mesh->addMeshBuffer(buffer);
        // The mesh has taken its own reference, so it is now the sole owner and the raw pointers
        // stay valid until the mesh is dropped.
        buffer->drop();
    }
    mesh->recalculateBoundingBox();

    CTarnoSerializer writer(Device);
    CTarnoMeshWriter::writeStaticMesh(writer, mesh);
    auto reader = readerFor(writer);
    scene::SMesh* read = readBack(*reader);

    ASSERT_EQ(read->getMeshBufferCount(), 3u);
    EXPECT_EQ(reader->getPosition(), reader->getSize());
    EXPECT_EQ(read->getBoundingBox(), mesh->getBoundingBox());
    const video::E_VERTEX_TYPE types[] = {video::EVT_STANDARD, video::EVT_2TCOORDS,
                                          video::EVT_TANGENTS};
    for (u32 i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const scene::IMeshBuffer* original = mesh->getMeshBuffer(i);
        const scene::IMeshBuffer* copy = read->getMeshBuffer(i);
        ASSERT_EQ(copy->getVertexType(), types[i]);
        ASSERT_EQ(copy->getVertexCount(), 3u);
        // Comparing raw bytes covers the second coordinates, tangents and binormals too: 3 * 36
        // bytes for the standard type, 3 * 44 and 3 * 60 for the others.
        EXPECT_EQ(std::memcmp(copy->getVertices(), original->getVertices(),
                              3 * video::getVertexPitchFromType(types[i])),
                  0);
        ASSERT_EQ(copy->getIndexCount(), 3u);
        EXPECT_EQ(copy->getIndices()[1], 2);
        EXPECT_EQ(copy->getMaterial(), original->getMaterial());
        EXPECT_EQ(copy->getBoundingBox(), original->getBoundingBox());
    }
    read->drop();
    mesh->drop();
}

namespace
{

//! One malformed or unusual buffer record, written chunk by chunk.
struct SBufferCase
{
    const char* Name;
    std::function<void(CTarnoSerializer&)> WriteRecord;
    // With 0 the record yields no buffer, and the three fields after this one are not checked.
    u32 BufferCount;
    video::E_VERTEX_TYPE VertexType;
    u32 VertexCount;
    u32 IndexCount;
    // Null means that nothing at all may be logged.
    const char* LogText;
};

// Zeros do where only the byte count matters. Read as indices they all name vertex 0, which is
// valid as soon as there is one vertex.
void writeZeros(CTarnoSerializer& writer, u16 tag, u32 bytes)
{
    writer.beginChunk(tag);
    std::vector<u8> zeros(bytes, 0);
    writer.writeBytes(zeros.data(), bytes);
    writer.endChunk();
}

void writeIndices(CTarnoSerializer& writer, std::initializer_list<u16> indices)
{
    writer.beginChunk(16);
    for (u16 index : indices)
        writer.writeUInt16(index);
    writer.endChunk();
}

} // namespace

TEST_F(MeshTest, StaticMeshBufferRecordsFollowTheFailureRules)
{
    // In the first case 77 bytes hold two 36-byte vertices, and the 5 bytes left over are ignored
    // without a message.
    const SBufferCase cases[] = {
        {"vertex chunk with surplus bytes",
         [](CTarnoSerializer& w) { writeZeros(w, 17, 2 * 36 + 5); }, 1, video::EVT_STANDARD, 2, 0,
         nullptr},
        {"odd index chunk",
         [](CTarnoSerializer& w)
         {
             // Seven bytes give three 16-bit indices; the odd byte is dropped.
             writeZeros(w, 16, 7);
             writeZeros(w, 19, 60);
         },
         1, video::EVT_TANGENTS, 1, 3, nullptr},
        {"indices before vertices",
         [](CTarnoSerializer& w)
         {
             // Index 2 must be accepted although no vertices have come yet, so the range can't be
             // judged before the vertex count is known.
             writeIndices(w, {0, 1, 2});
             writeZeros(w, 18, 3 * 44);
         },
         1, video::EVT_2TCOORDS, 3, 3, nullptr},
        {"no vertices",
         [](CTarnoSerializer& w) {
             writeIndices(w, {0, 1, 2});
         },
         0, video::EVT_STANDARD, 0, 0, nullptr},
        {"two vertex types: standard wins",
         [](CTarnoSerializer& w)
         {
             // One tangent vertex against two standard ones: the expected count of 2 shows whose
             // vertices were kept.
             writeZeros(w, 19, 60);
             writeZeros(w, 17, 2 * 36);
         },
         1, video::EVT_STANDARD, 2, 0, nullptr},
        {"unknown chunk skipped",
         [](CTarnoSerializer& w)
         {
             writeZeros(w, 99, 13);
             writeZeros(w, 17, 36);
         },
         1, video::EVT_STANDARD, 1, 0, nullptr},
        {"index past the vertex count",
         [](CTarnoSerializer& w)
         {
             // With three vertices the highest valid index is 2. One bad index costs the buffer
             // all six, while its vertices stay.
             writeIndices(w, {0, 1, 2, 0, 1, 3});
             writeZeros(w, 17, 3 * 36);
         },
         1, video::EVT_STANDARD, 3, 0, "mesh \"test mesh\" buffer 0: index 3 past vertex count 3"},
        // The scan takes eight indices at a time: a high index inside such a block, and one
        // in the few left after the blocks.
        {"index of the upper half past the vertex count",
         [](CTarnoSerializer& w)
         {
             // 40000 lies above 32767, so a signed 16-bit comparison would take it for a negative
             // number and let it pass.
             writeIndices(w, {0, 1, 2, 40000, 1, 2, 0, 1, 2});
             writeZeros(w, 17, 3 * 36);
         },
         1, video::EVT_STANDARD, 3, 0,
         "mesh \"test mesh\" buffer 0: index 40000 past vertex count 3"},
        {"index past the vertex count after whole blocks",
         [](CTarnoSerializer& w)
         {
             // Of ten indices the first eight fill a block; the 5 is the second of the two left
             // over.
             writeIndices(w, {0, 1, 2, 0, 1, 2, 0, 1, 2, 5});
             writeZeros(w, 17, 3 * 36);
         },
         1, video::EVT_STANDARD, 3, 0, "mesh \"test mesh\" buffer 0: index 5 past vertex count 3"},
    };
    for (const SBufferCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // Messages from the previous case would otherwise count against this one.
        Log.clear();
        CTarnoSerializer writer(Device);
        writer.beginChunk(14);
        writer.writeBox3(core::aabbox3df(-1, -1, -1, 1, 1, 1));
        writer.beginChunk(15);
        writer.writeBox3(core::aabbox3df(0, 0, 0, 1, 1, 1));
        c.WriteRecord(writer);
        writer.endChunk();
        writer.endChunk();
        auto reader = readerFor(writer);
        scene::SMesh* mesh = readBack(*reader);
        EXPECT_EQ(reader->getPosition(), reader->getSize());
        ASSERT_EQ(mesh->getMeshBufferCount(), c.BufferCount);
        if (c.BufferCount > 0)
        {
            const scene::IMeshBuffer* buffer = mesh->getMeshBuffer(0);
            EXPECT_EQ(buffer->getVertexType(), c.VertexType);
            EXPECT_EQ(buffer->getVertexCount(), c.VertexCount);
            EXPECT_EQ(buffer->getIndexCount(), c.IndexCount);
            // The stored box is kept: one computed from the all-zero vertices would be a single
            // point at the origin.
            EXPECT_EQ(buffer->getBoundingBox(), core::aabbox3df(0, 0, 0, 1, 1, 1));
            EXPECT_EQ(buffer->getMaterial(), video::SMaterial());
        }
        // The streamed text is evaluated only when a check fails, so Log.front() is reached only
        // with an entry present. A missing message can mean an empty log, hence the guard before
        // Log.back().
        if (c.LogText)
            EXPECT_TRUE(logged(c.LogText)) << (Log.empty() ? "" : Log.back());
        else
            EXPECT_TRUE(Log.empty()) << Log.front();
        mesh->drop();
    }
}
