/*
 * Writes static and skinned Irrlicht meshes as nested chunks in the layout the mesh reader
 * expects. Both kinds share the buffer record: a bare box followed by material, index and vertex
 * chunks. A skinned mesh adds a header in front and then joints and animation ranges. Buffers go
 * out in mesh order because joints refer to them by number, and joints are put in an order where
 * parents precede their children. Each beginChunk needs its endChunk, innermost first, so that the
 * nesting matches what the reader walks.
 */
#include "record/CTarnoMeshWriter.h"

#include "engine/CTarnoAnimationRanges.h"
#include "record/CTarnoSerializer.h"
#include "record/ETarnoMeshChunks.h"

#include <vector>

using namespace irr;

namespace
{

// Picks the chunk that tells the reader the vertex type, as the type is not stored separately. It
// must agree with the pitch used for the vertex bytes in writeMeshBuffer.
u16 vertexChunkTag(video::E_VERTEX_TYPE type)
{
    switch (type)
    {
    case video::EVT_2TCOORDS:
        return ETMC_VERTICES_2TCOORDS;
    case video::EVT_TANGENTS:
        return ETMC_VERTICES_TANGENTS;
    default:
        return ETMC_VERTICES_STANDARD;
    }
}

//! 32-bit index buffers are narrowed when every index fits; otherwise none are written,
//! since a wrapped index would point at the wrong vertex.
void writeIndices(CTarnoSerializer& writer, const scene::IMeshBuffer* buffer)
{
    // The chunk is opened before the indices are examined, so it exists even when it ends up
    // empty. The reader takes an empty one as a buffer without triangles.
    writer.beginChunk(ETMC_INDICES);
    const u32 count = buffer->getIndexCount();
    if (buffer->getIndexType() == video::EIT_16BIT)
        writer.writeWords(buffer->getIndices(), count * sizeof(u16), sizeof(u16));
    else
    {
        const u32* wide = reinterpret_cast<const u32*>(buffer->getIndices());
        std::vector<u16> narrow(count);
        bool fits = true;
        for (u32 i = 0; i < count && fits; ++i)
        {
            // The limit is the largest 16-bit value: 65535 fits, while 65536 would wrap to 0. The
            // loop stops at the first index that does not fit, and the partly filled array is then
            // not written.
            fits = wide[i] <= 0xFFFF;
            narrow[i] = static_cast<u16>(wide[i]);
        }
        if (fits && count > 0)
            writer.writeWords(narrow.data(), count * sizeof(u16), sizeof(u16));
    }
    writer.endChunk();
}

void writeMatrix(CTarnoSerializer& writer, const core::matrix4& matrix)
{
    for (u32 i = 0; i < 16; ++i)
        writer.writeFloat32(matrix[i]);
}

using JointList = core::array<scene::ISkinnedMesh::SJoint*>;

// Finds the parent by looking for the joint among the children of every joint in the list, and
// gives -1 for a root. The result is a position in the list passed in, so it is valid only for
// that order.
s32 parentIndex(const JointList& joints, const scene::ISkinnedMesh::SJoint* joint)
{
    for (u32 i = 0; i < joints.size(); ++i)
        if (joints[i]->Children.linear_search(const_cast<scene::ISkinnedMesh::SJoint*>(joint)) >= 0)
            return static_cast<s32>(i);
    return -1;
}

// Adds the joint before descending into its children, which is what puts each parent ahead of its
// subtree.
void appendSubtree(JointList& order, scene::ISkinnedMesh::SJoint* joint)
{
    order.push_back(joint);
    for (u32 i = 0; i < joint->Children.size(); ++i)
        appendSubtree(order, joint->Children[i]);
}

//! The reader only accepts parents read before their children. The mesh's own order is
//! kept when it already has that property (joint numbers stay as they are); otherwise the
//! joints are written depth first from the roots.
JointList parentsFirst(const JointList& joints)
{
    bool ordered = true;
    // A root passes with -1 at any position. A joint at position 0 whose parent is at 2 fails,
    // since 2 is not below 0, and the list is then rebuilt.
    for (u32 i = 0; i < joints.size() && ordered; ++i)
        ordered = parentIndex(joints, joints[i]) < static_cast<s32>(i);
    if (ordered)
        return joints;
    JointList order;
    order.reallocate(joints.size());
    // Starts only from roots, as all other joints are reached through their parents. A list of
    // child, root becomes root, child.
    for (u32 i = 0; i < joints.size(); ++i)
        if (parentIndex(joints, joints[i]) < 0)
            appendSubtree(order, joints[i]);
    return order;
}

// Stores the fields in exactly the order readJoint takes them, each list preceded by its count.
// The joints argument must be the list being written, in its final order, because the parent
// number refers to it.
void writeJoint(CTarnoSerializer& writer, const JointList& joints,
                const scene::ISkinnedMesh::SJoint* joint)
{
    writer.beginChunk(ETMC_JOINT);
    writer.writeString(joint->Name);
    writeMatrix(writer, joint->LocalMatrix);
    writeMatrix(writer, joint->GlobalInversedMatrix);
    writer.writeInt32(parentIndex(joints, joint));

    writer.writeInt32(joint->AttachedMeshes.size());
    for (u32 i = 0; i < joint->AttachedMeshes.size(); ++i)
        writer.writeInt32(static_cast<s32>(joint->AttachedMeshes[i]));

    writer.writeInt32(joint->PositionKeys.size());
    for (u32 i = 0; i < joint->PositionKeys.size(); ++i)
    {
        const auto& key = joint->PositionKeys[i];
        writer.writeFloat32(key.frame);
        writer.writeVector3(key.position);
    }
    writer.writeInt32(joint->ScaleKeys.size());
    for (u32 i = 0; i < joint->ScaleKeys.size(); ++i)
    {
        const auto& key = joint->ScaleKeys[i];
        writer.writeFloat32(key.frame);
        writer.writeVector3(key.scale);
    }
    writer.writeInt32(joint->RotationKeys.size());
    for (u32 i = 0; i < joint->RotationKeys.size(); ++i)
    {
        const auto& key = joint->RotationKeys[i];
        writer.writeFloat32(key.frame);
        // W goes first, apart from the vector part, to match the reader.
        writer.writeFloat32(key.rotation.W);
        writer.writeVector3(core::vector3df(key.rotation.X, key.rotation.Y, key.rotation.Z));
    }
    writer.writeInt32(joint->Weights.size());
    for (u32 i = 0; i < joint->Weights.size(); ++i)
    {
        const auto& weight = joint->Weights[i];
        // The buffer number takes 2 bytes and the vertex number 4. With the strength that makes
        // the 10 bytes per weight by which the reader caps the count.
        writer.writeUInt16(weight.buffer_id);
        writer.writeInt32(static_cast<s32>(weight.vertex_id));
        writer.writeFloat32(weight.strength);
    }
    writer.endChunk();
}

} // namespace

void CTarnoMeshWriter::writeStaticMesh(CTarnoSerializer& writer, const scene::IMesh* mesh)
{
    writer.beginChunk(ETMC_STATIC_MESH);
    // Written directly into the chunk, ahead of the buffers, because the reader takes the box
    // before it looks for nested chunks.
    writer.writeBox3(mesh->getBoundingBox());
    for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
        writeMeshBuffer(writer, mesh->getMeshBuffer(i));
    writer.endChunk();
}

void CTarnoMeshWriter::writeMeshBuffer(CTarnoSerializer& writer, const scene::IMeshBuffer* buffer)
{
    writer.beginChunk(ETMC_MESH_BUFFER);
    writer.writeBox3(buffer->getBoundingBox());
    writer.beginChunk(ETMC_MATERIAL);
    writer.writeMaterial(buffer->getMaterial());
    writer.endChunk();
    writeIndices(writer, buffer);
    const video::E_VERTEX_TYPE type = buffer->getVertexType();
    // Written even when the buffer has no vertices. The reader goes by the presence of this chunk,
    // so an empty buffer keeps its place and later buffers keep their numbers.
    writer.beginChunk(vertexChunkTag(type));
    // The byte count is vertices times pitch: 10 standard vertices of 36 bytes give 360. The word
    // size must be the one the reader passes for vertex chunks.
    writer.writeWords(buffer->getVertices(),
                      buffer->getVertexCount() * video::getVertexPitchFromType(type),
                      TarnoVertexWordSize);
    writer.endChunk();
    writer.endChunk();
}

void CTarnoMeshWriter::writeEmbeddedMeshFile(CTarnoSerializer& writer, scene::ISkinnedMesh* mesh)
{
    // The flag announces the box written two lines below; the two must stay together, or the
    // reader would misplace the first chunk. No chunk encloses this header, so the reader has to
    // be given the total length.
    writer.writeInt32(ETMF_HAS_BOX);
    writer.writeFloat32(mesh->getAnimationSpeed());
    writer.writeBox3(mesh->getBoundingBox());
    const core::array<scene::SSkinMeshBuffer*>& buffers = mesh->getMeshBuffers();
    for (u32 i = 0; i < buffers.size(); ++i)
        writeMeshBuffer(writer, buffers[i]);
    // The reordered list is used both for the loop and for the parent lookup, so the parent
    // numbers match the order in the file.
    const JointList joints = parentsFirst(mesh->getAllJoints());
    for (u32 i = 0; i < joints.size(); ++i)
        writeJoint(writer, joints, joints[i]);
    for (const scene::STarnoAnimationRange& range : scene::CTarnoAnimationRanges::get(mesh))
    {
        writer.beginChunk(ETMC_ANIMATION_RANGE);
        writer.writeString(range.Name);
        writer.writeFloat32(range.Begin);
        writer.writeFloat32(range.End);
        writer.writeFloat32(range.Speed);
        writer.endChunk();
    }
}
