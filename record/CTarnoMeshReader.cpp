/*
 * Turns embedded mesh records into Irrlicht meshes: static ones buffer by buffer, skinned ones
 * with joints and animation ranges as well. Both routes first gather a buffer record in a
 * temporary SBufferRecord, because material, indices and vertices arrive as separate chunks and
 * the vertex type is known only once they have been read. The index check then runs on the
 * complete record, and its arrays are swapped into the engine buffer. Skinned meshes need one more
 * pass, which checks the joints' references after the last chunk and before finalize.
 */
#include "record/CTarnoMeshReader.h"

#include "engine/CTarnoAnimationRanges.h"
#include "record/CTarnoDeserializer.h"
#include "record/ETarnoMeshChunks.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace irr;

// Vertex arrays are read straight into the engine's vertex structures.
static_assert(sizeof(video::S3DVertex) == 36, "standard vertex layout");
static_assert(sizeof(video::S3DVertex2TCoords) == 44, "two-coordinate vertex layout");
static_assert(sizeof(video::S3DVertexTangents) == 60, "tangent vertex layout");

namespace
{

//! The contents of one mesh buffer record before they become a buffer.
struct SBufferRecord
{
    core::aabbox3df Box;
    video::SMaterial Material;
    core::array<u16> Indices;
    core::array<video::S3DVertex> Standard;
    core::array<video::S3DVertex2TCoords> TwoTCoords;
    core::array<video::S3DVertexTangents> Tangents;
    // Set by an index chunk or a vertex chunk, even an empty one. A box and a material alone leave
    // it false, and readSkinnedMeshBuffer then adds no buffer.
    bool HasGeometryChunk = false;
    // Slots stand for standard, two coordinates and tangents, in that order. A flag records that
    // the chunk was present, not that it held vertices, so an empty chunk still decides the type.
    bool HasVertexChunk[3] = {false, false, false};

    //! The vertex type of the buffer: the first present in the order standard,
    //! two coordinates, tangents.
    video::E_VERTEX_TYPE vertexType() const
    {
        if (HasVertexChunk[0])
            return video::EVT_STANDARD;
        // Tangents is also the answer when no vertex chunk was read, so callers test hasVertices()
        // first.
        return HasVertexChunk[1] ? video::EVT_2TCOORDS : video::EVT_TANGENTS;
    }

    bool hasVertices() const { return HasVertexChunk[0] || HasVertexChunk[1] || HasVertexChunk[2]; }

    // Counts only the array that vertexType() selects. If a record held 10 standard and 50 tangent
    // vertices, the count would be 10, since only the standard ones reach the buffer.
    u32 vertexCount() const
    {
        switch (vertexType())
        {
        case video::EVT_STANDARD:
            return Standard.size();
        case video::EVT_2TCOORDS:
            return TwoTCoords.size();
        default:
            return Tangents.size();
        }
    }
};

void logWarning(CTarnoDeserializer& reader, const core::stringc& text)
{
    if (reader.getDevice() && reader.getDevice()->getLogger())
        reader.getDevice()->getLogger()->log(text.c_str(), ELL_WARNING);
}

const u32 IndexWordSize = sizeof(u16);

//! Reads the elements of an array chunk in one block, straight into the array. Surplus
//! bytes that do not make a whole element are ignored, and the count never exceeds what
//! the file still holds.
template <class T>
void readArrayChunk(CTarnoDeserializer& reader, long chunkEnd, core::array<T>& out, u32 wordSize)
{
    // The smaller of chunk end and file size limits the read, so a chunk length that runs past the
    // file cannot inflate the allocation. A position already beyond that limit gives 0 instead of
    // a negative count.
    const long available =
        std::max(0L, std::min(chunkEnd, reader.getSize()) - reader.getPosition());
    // The division rounds down: 100 bytes of 36-byte standard vertices give 2 vertices and leave
    // 28 bytes unread.
    const u32 count = static_cast<u32>(available / static_cast<long>(sizeof(T)));
    out.set_used(count);
    // A failed read empties the array, so partly filled elements never reach a buffer.
    if (count > 0 && !reader.readWords(out.pointer(), count * sizeof(T), wordSize))
        out.clear();
}

// Stores one nested chunk in the record. Chunks may come in any order because nothing is combined
// here; unknown tags leave the record unchanged.
void readBufferChunk(CTarnoDeserializer& reader, SBufferRecord& record, u16 tag, long chunkEnd)
{
    switch (tag)
    {
    case ETMC_MATERIAL:
        reader.readMaterial(record.Material);
        break;
    case ETMC_INDICES:
        // Only the first index array counts.
        if (record.Indices.empty())
            readArrayChunk(reader, chunkEnd, record.Indices, IndexWordSize);
        // Set outside the test above, so an index chunk without elements also counts as geometry.
        record.HasGeometryChunk = true;
        break;
    case ETMC_VERTICES_STANDARD:
        // Unlike the indices, a repeated vertex chunk of the same type replaces what the earlier
        // one stored.
        readArrayChunk(reader, chunkEnd, record.Standard, TarnoVertexWordSize);
        record.HasVertexChunk[0] = record.HasGeometryChunk = true;
        break;
    case ETMC_VERTICES_2TCOORDS:
        readArrayChunk(reader, chunkEnd, record.TwoTCoords, TarnoVertexWordSize);
        record.HasVertexChunk[1] = record.HasGeometryChunk = true;
        break;
    case ETMC_VERTICES_TANGENTS:
        readArrayChunk(reader, chunkEnd, record.Tangents, TarnoVertexWordSize);
        record.HasVertexChunk[2] = record.HasGeometryChunk = true;
        break;
    default:
        break;
    }
}

void readBufferRecord(CTarnoDeserializer& reader, SBufferRecord& record)
{
    // The record's end is taken before any nested chunk is opened, because getChunkEnd() is asked
    // again inside the callback, there for the nested chunk.
    const long end = reader.getChunkEnd();
    // The box has no chunk of its own: it lies directly at the start of the record and must be
    // read before the nested chunks.
    record.Box = reader.readBox3();
    reader.readNestedChunks(end, [&](u16 tag)
                            { readBufferChunk(reader, record, tag, reader.getChunkEnd()); });
}

//! The highest of count indices. The scan runs over every index of the document, so it
//! takes eight at a time where the processor can.
u16 highestIndex(const u16* indices, u32 count)
{
    u16 highest = 0;
    u32 i = 0;
#if defined(__SSE2__)
    // SSE2 compares signed 16-bit lanes only: the indices are compared with their top bit
    // flipped, which keeps their order.
    const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
    // A flipped 0 is the lowest signed value, so each lane starts at index 0. With the flip, index
    // 1 becomes -32767 and index 65535 becomes 32767, which the signed maximum orders correctly.
    __m128i lanes = flip;
    for (; i + 8 <= count; i += 8)
    {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices + i));
        lanes = _mm_max_epi16(lanes, _mm_xor_si128(eight, flip));
    }
    u16 lane[8];
    // Flipping the top bit a second time restores the real index values before the eight lanes are
    // reduced to one.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lane), _mm_xor_si128(lanes, flip));
    highest = *std::max_element(lane, lane + 8);
#endif
    // Handles the last indices that do not fill a block of eight, or all of them without SSE2.
    // With 19 indices the blocks cover 16 and this loop takes 3.
    for (; i < count; ++i)
        highest = std::max(highest, indices[i]);
    return highest;
}

//! An index past the vertex count would make the driver read out of bounds: such a buffer
//! keeps its vertices (weights and material slots still refer to it) but loses its triangles.
void dropIndicesPastVertices(CTarnoDeserializer& reader, SBufferRecord& record, const c8* meshName,
                             u32 bufferIndex)
{
    // Without a vertex chunk the count is 0, so any index at all is past the end and the whole
    // index array is dropped.
    const u32 vertexCount = record.hasVertices() ? record.vertexCount() : 0;
    const u16* indices = record.Indices.const_pointer();
    const u32 indexCount = record.Indices.size();
    if (indexCount == 0 || highestIndex(indices, indexCount) < vertexCount)
        return;
    // The search always finds an element, since the highest index is already known to be at or
    // above vertexCount. It reports the first offender, which need not be the highest.
    const u16 past = *std::find_if(indices, indices + indexCount,
                                   [&](u16 index) { return index >= vertexCount; });
    logWarning(reader, core::stringc("CTarnoMeshReader: mesh \"") + meshName + "\" buffer " +
                           core::stringc(bufferIndex) + ": index " + core::stringc(past) +
                           " past vertex count " + core::stringc(vertexCount) +
                           ", triangles dropped");
    record.Indices.clear();
}

// Moves the record's data into a new engine buffer. Swapping avoids copying the arrays but empties
// them in the record, so the index check and any vertex count must come before. The new buffer's
// single reference passes to the caller.
template <class Buffer, class Vertex>
scene::IMeshBuffer* makeStaticBuffer(SBufferRecord& record, core::array<Vertex>& vertices)
{
    Buffer* buffer = new Buffer();
    buffer->Vertices.swap(vertices);
    buffer->Indices.swap(record.Indices);
    buffer->Material = record.Material;
    buffer->BoundingBox = record.Box;
    return buffer;
}

//! Reads a count followed by records of recordSize bytes, capped to what fits before end.
u32 readCount(CTarnoDeserializer& reader, long end, u32 recordSize, bool& truncated)
{
    const s32 stored = reader.readInt32();
    const long room = std::max(0L, std::min(end, reader.getSize()) - reader.getPosition());
    // Whole records only: with 50 bytes left and 16-byte keys, 3 fit. A stored count of 1000 then
    // becomes 3, and the reservations made from it stay small.
    const u32 fits = static_cast<u32>(room / recordSize);
    if (stored < 0 || static_cast<u32>(stored) > fits)
    {
        // Only ever set, never reset, so one flag can collect the result of several counts and
        // lead to a single warning.
        truncated = true;
        return stored < 0 ? 0 : fits;
    }
    return static_cast<u32>(stored);
}

// Reads sixteen floats in the element order in which writeMatrix stores them.
core::matrix4 readMatrix(CTarnoDeserializer& reader)
{
    f32 values[16];
    for (f32& value : values)
        value = reader.readFloat32();
    core::matrix4 matrix;
    matrix.setM(values);
    return matrix;
}

void readJoint(CTarnoDeserializer& reader, scene::ISkinnedMesh* mesh, long end, const c8* meshName)
{
    using Joint = scene::ISkinnedMesh::SJoint;
    core::array<Joint*>& joints = mesh->getAllJoints();
    // Taken before the new joint is added, so a parent number can name only a joint read earlier,
    // never the joint itself.
    const u32 before = joints.size();

    core::stringc name = reader.readString();
    const core::matrix4 local = readMatrix(reader);
    const core::matrix4 globalInverse = readMatrix(reader);
    const s32 parent = reader.readInt32();
    // A parent of -1, or one not read yet, makes the joint a root. For the third joint, before is
    // 2 and only parents 0 and 1 are accepted.
    Joint* parentJoint =
        (parent >= 0 && static_cast<u32>(parent) < before) ? joints[parent] : nullptr;

    Joint* joint = mesh->addJoint(parentJoint);
    joint->Name = name;
    joint->LocalMatrix = local;
    joint->GlobalInversedMatrix = globalInverse;

    bool truncated = false;
    u32 count = readCount(reader, end, 4, truncated);
    joint->AttachedMeshes.reallocate(count);
    // A negative number turns into a very large unsigned one here, which
    // dropDanglingJointReferences later removes as a missing buffer.
    for (u32 i = 0; i < count; ++i)
        joint->AttachedMeshes.push_back(static_cast<u32>(reader.readInt32()));

    // The record size must match what the loop reads: 4 bytes of frame and 12 of vector make 16. A
    // wrong size would make the cap in readCount too high or too low.
    count = readCount(reader, end, 16, truncated);
    joint->PositionKeys.reallocate(count);
    for (u32 i = 0; i < count; ++i)
    {
        scene::ISkinnedMesh::SPositionKey* key = mesh->addPositionKey(joint);
        key->frame = reader.readFloat32();
        key->position = reader.readVector3();
    }

    count = readCount(reader, end, 16, truncated);
    joint->ScaleKeys.reallocate(count);
    for (u32 i = 0; i < count; ++i)
    {
        scene::ISkinnedMesh::SScaleKey* key = mesh->addScaleKey(joint);
        key->frame = reader.readFloat32();
        key->scale = reader.readVector3();
    }

    // Rotation keys take 20 bytes: a 4-byte frame and four 4-byte quaternion components.
    count = readCount(reader, end, 20, truncated);
    joint->RotationKeys.reallocate(count);
    for (u32 i = 0; i < count; ++i)
    {
        scene::ISkinnedMesh::SRotationKey* key = mesh->addRotationKey(joint);
        key->frame = reader.readFloat32();
        // W is stored before X, Y and Z, while the quaternion's set() takes it last.
        const f32 w = reader.readFloat32();
        const core::vector3df xyz = reader.readVector3();
        key->rotation.set(xyz.X, xyz.Y, xyz.Z, w);
    }

    // A weight takes 10 bytes: 2 for the buffer, 4 for the vertex and 4 for the strength.
    count = readCount(reader, end, 10, truncated);
    joint->Weights.reallocate(count);
    for (u32 i = 0; i < count; ++i)
    {
        scene::ISkinnedMesh::SWeight* weight = mesh->addWeight(joint);
        weight->buffer_id = reader.readUInt16();
        weight->vertex_id = static_cast<u32>(reader.readInt32());
        weight->strength = reader.readFloat32();
    }

    if (truncated)
        logWarning(reader, core::stringc("CTarnoMeshReader: mesh \"") + meshName + "\" joint \"" +
                               name + "\": key or weight counts exceed the record");
}

//! The engine's finalize trusts attached-buffer and weight indices; references to buffers
//! or vertices that do not exist are removed first.
void dropDanglingJointReferences(CTarnoDeserializer& reader, scene::ISkinnedMesh* mesh,
                                 const c8* meshName)
{
    const core::array<scene::SSkinMeshBuffer*>& buffers = mesh->getMeshBuffers();
    u32 dropped = 0;
    const core::array<scene::ISkinnedMesh::SJoint*>& joints = mesh->getAllJoints();
    for (u32 j = 0; j < joints.size(); ++j)
    {
        scene::ISkinnedMesh::SJoint* joint = joints[j];
        // The entries to keep are collected in a new array and swapped in, which preserves their
        // order and avoids erasing from the array while it is walked.
        core::array<u32> attached;
        for (u32 i = 0; i < joint->AttachedMeshes.size(); ++i)
        {
            if (joint->AttachedMeshes[i] < buffers.size())
                attached.push_back(joint->AttachedMeshes[i]);
            else
                ++dropped;
        }
        joint->AttachedMeshes.swap(attached);

        core::array<scene::ISkinnedMesh::SWeight> weights;
        weights.reallocate(joint->Weights.size());
        for (u32 i = 0; i < joint->Weights.size(); ++i)
        {
            const scene::ISkinnedMesh::SWeight& weight = joint->Weights[i];
            // The buffer test must come first, because the vertex test uses buffer_id to index the
            // buffer array.
            if (weight.buffer_id < buffers.size() &&
                weight.vertex_id < buffers[weight.buffer_id]->getVertexCount())
                weights.push_back(weight);
            else
                ++dropped;
        }
        joint->Weights.swap(weights);
    }
    if (dropped > 0)
        logWarning(reader, core::stringc("CTarnoMeshReader: mesh \"") + meshName +
                               "\": " + core::stringc(dropped) +
                               " joint references to missing buffers or vertices dropped");
}

scene::STarnoAnimationRange readAnimationRange(CTarnoDeserializer& reader)
{
    scene::STarnoAnimationRange range;
    range.Name = reader.readString();
    range.Begin = reader.readFloat32();
    range.End = reader.readFloat32();
    range.Speed = reader.readFloat32();
    return range;
}

} // namespace

scene::SMesh* CTarnoMeshReader::readStaticMesh(CTarnoDeserializer& reader, const c8* meshName)
{
    const long end = reader.getChunkEnd();
    scene::SMesh* mesh = new scene::SMesh();
    mesh->setBoundingBox(reader.readBox3());
    reader.readNestedChunks(end,
                            [&](u16 tag)
                            {
                                // Other nested chunks add nothing to a static mesh.
                                if (tag != ETMC_MESH_BUFFER)
                                    return;
                                // The number passed for log lines counts the buffers kept so far,
                                // so records without vertices do not advance it.
                                if (scene::IMeshBuffer* buffer = readMeshBuffer(
                                        reader, meshName, mesh->getMeshBufferCount()))
                                {
                                    mesh->addMeshBuffer(buffer);
                                    // The mesh took its own reference in addMeshBuffer; this
                                    // releases the one from readMeshBuffer, leaving the mesh as
                                    // the owner.
                                    buffer->drop();
                                }
                            });
    return mesh;
}

scene::IMeshBuffer* CTarnoMeshReader::readMeshBuffer(CTarnoDeserializer& reader, const c8* meshName,
                                                     u32 bufferIndex)
{
    SBufferRecord record;
    readBufferRecord(reader, record);
    if (!record.hasVertices())
        return nullptr;
    // Must run before the switch, since makeStaticBuffer swaps the vertices and indices out of the
    // record.
    dropIndicesPastVertices(reader, record, meshName, bufferIndex);
    switch (record.vertexType())
    {
    case video::EVT_STANDARD:
        return makeStaticBuffer<scene::SMeshBuffer>(record, record.Standard);
    case video::EVT_2TCOORDS:
        return makeStaticBuffer<scene::SMeshBufferLightMap>(record, record.TwoTCoords);
    default:
        return makeStaticBuffer<scene::SMeshBufferTangents>(record, record.Tangents);
    }
}

void CTarnoMeshReader::readSkinnedMeshBuffer(CTarnoDeserializer& reader, scene::ISkinnedMesh* mesh,
                                             const c8* meshName)
{
    SBufferRecord record;
    readBufferRecord(reader, record);
    if (!record.HasGeometryChunk)
        return;
    // The current buffer count is the number the new buffer is about to get, so the warning names
    // the same number that joints use.
    dropIndicesPastVertices(reader, record, meshName, mesh->getMeshBufferCount());

    scene::SSkinMeshBuffer* buffer = mesh->addMeshBuffer();
    // A record with indices but no vertices still becomes an empty standard buffer. It keeps its
    // place in the numbering, so the buffer numbers held by joints and weights do not shift.
    buffer->VertexType = record.hasVertices() ? record.vertexType() : video::EVT_STANDARD;
    switch (buffer->VertexType)
    {
    case video::EVT_STANDARD:
        buffer->Vertices_Standard.swap(record.Standard);
        break;
    case video::EVT_2TCOORDS:
        buffer->Vertices_2TCoords.swap(record.TwoTCoords);
        break;
    default:
        buffer->Vertices_Tangents.swap(record.Tangents);
        break;
    }
    buffer->Indices.swap(record.Indices);
    buffer->Material = record.Material;
    buffer->setBoundingBox(record.Box);
}

scene::IAnimatedMesh* CTarnoMeshReader::readEmbeddedMeshFile(CTarnoDeserializer& reader, s32 length,
                                                             const c8* meshName)
{
    if (!reader.getDevice() || !reader.getDevice()->getSceneManager())
        return nullptr;
    // Measured before the header is read, because length covers the header too. A negative length
    // counts as 0.
    const long end = reader.getPosition() + std::max<s32>(length, 0);
    scene::ISkinnedMesh* mesh = reader.getDevice()->getSceneManager()->createSkinnedMesh();

    const s32 flags = reader.readInt32();
    mesh->setAnimationSpeed(reader.readFloat32());
    // The box is present only when its flag is set. Reading it without the flag would consume the
    // start of the first chunk.
    if (flags & ETMF_HAS_BOX)
        mesh->setBoundingBox(reader.readBox3());

    std::vector<scene::STarnoAnimationRange> ranges;
    reader.readNestedChunks(end,
                            [&](u16 tag)
                            {
                                if (tag == ETMC_MESH_BUFFER)
                                    readSkinnedMeshBuffer(reader, mesh, meshName);
                                else if (tag == ETMC_JOINT)
                                    readJoint(reader, mesh, reader.getChunkEnd(), meshName);
                                else if (tag == ETMC_ANIMATION_RANGE)
                                    ranges.push_back(readAnimationRange(reader));
                            });

    // Waits until all chunks are read, since a joint may stand before the buffers it refers to. It
    // must precede finalize, which uses those references.
    dropDanglingJointReferences(reader, mesh, meshName);
    mesh->finalize();
    scene::CTarnoAnimationRanges::set(mesh, ranges);
    return mesh;
}
