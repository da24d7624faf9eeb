/*
 * Keeps a grid of height and texture samples with grass tufts, and turns it into one mesh per
 * chunk, carried by child mesh nodes. Reading a record fills the fields, then the texture pairs
 * for blending are derived, and once the whole document is loaded the stored chunk ids are
 * resolved to nodes; saving turns the nodes back into ids. Stored chunk meshes are kept until the
 * texture scale changes as a property, which rebuilds them all from the grid. The node draws
 * nothing itself.
 */
#include "nodes/CTarnoTerrainSceneNode.h"

#include "engine/CTarnoNodeClone.h"
#include "engine/CTarnoNodeProperties.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/TarnoMaterialTypes.h"
#include "engine/TarnoSceneGraph.h"
#include "nodes/CTarnoMeshSceneNode.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"
#include "record/TTarnoFieldArray.h"

#include <cmath>

using namespace irr;

namespace
{

const c8* const TextureScaleName = "TextureScale";
const f32 TextureScaleTolerance = 0.000001f;
const f32 HitTolerance = 0.000001f;
//! A 16-bit index buffer holds fewer vertices and indices than this.
const u32 BufferLimit = 65536;
const u32 CellVertices = 4;
const u32 CellIndices = 6;
const u32 GrassVertices = 16;
const u32 GrassIndices = 24;
//! The second quad of a tuft is turned this far from the first.
const f32 GrassCrossAngle = 1.34f;
const f32 GrassAlphaReference = 0.5f;
const u8 FullBlend = 255;

//! Bytes of one stored element: a texture reference is at least its name's length.
const s32 TextureReferenceSize = 4;
// A four-byte height and a four-byte texture index; the sizes must follow the element callbacks in
// visitFields().
const s32 SampleSize = 8;
// Five floats and one texture index of four bytes each.
const s32 GrassSize = 24;
const s32 ChunkIdSize = 4;

//! A neighbour of a sample and the corners of the sample's cell it shares.
struct SNeighbourCorners
{
    s32 Dx;
    s32 Dz;
    u8 Corners; // bit c: corner c of (i, j), (i + 1, j), (i, j + 1), (i + 1, j + 1)
};

// In scan order: x outer, z inner.
const SNeighbourCorners Neighbours[] = {
    {-1, -1, 0x1}, {-1, 0, 0x5}, {-1, 1, 0x4}, {0, -1, 0x3},
    {0, 1, 0xC},   {1, -1, 0x2}, {1, 0, 0xA},  {1, 1, 0x8},
};

// Cell corners in vertex order, and the two triangles over them.
const s32 CornerOffsets[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
// Both triangles share the diagonal from corner 0 to corner 3 and are wound so that the surface
// faces up. Grass quads use the same indices, so their vertices must come in the same corner
// order.
const u16 CellTriangles[CellIndices] = {0, 3, 1, 0, 2, 3};

bool hasRoom(const scene::IMeshBuffer* buffer, u32 vertices, u32 indices)
{
    // The strict limit keeps every index within 16 bits. For cells the indices run out first:
    // 10922 cells use 65532 indices but only 43688 vertices, and the next cell needs a new buffer.
    return buffer->getVertexCount() + vertices < BufferLimit &&
           buffer->getIndexCount() + indices < BufferLimit;
}

//! The upward unit normal of a triangle, or straight up when it has none.
core::vector3df upwardNormal(const core::triangle3df& triangle)
{
    // The triangles passed in have their corners ordered so that the engine's cross product points
    // down, hence the sign. For (0,0,0), (1,0,0), (0,0,1) it is (0, -1, 0).
    core::vector3df normal = -triangle.getNormal();
    if (normal.getLengthSQ() == 0)
        return core::vector3df(0, 1, 0);
    return normal.normalize();
}

} // namespace

CTarnoTerrainSceneNode::CTarnoTerrainSceneNode(scene::ISceneNode* parent, scene::ISceneManager* mgr,
                                               s32 id)
    : CTarnoNodeBase(parent, mgr, id), Box(0, 0, 0, 0, 0, 0)
{
}

CTarnoTerrainSceneNode::~CTarnoTerrainSceneNode()
{
    // The list holds one reference to each texture and each chunk node, besides the one a parent
    // holds on its children.
    for (u32 i = 0; i < Textures.size(); ++i)
        if (Textures[i])
            Textures[i]->drop();
    for (u32 i = 0; i < ChunkNodes.size(); ++i)
        if (ChunkNodes[i])
            ChunkNodes[i]->drop();
}

void CTarnoTerrainSceneNode::OnRegisterSceneNode()
{
    // Chunk vertices already contain the terrain's origin, and the height queries ignore the
    // node's transformation. Any move, turn or scaling of the node is therefore undone before the
    // children are registered.
    setPosition(core::vector3df(0, 0, 0));
    setRotation(core::vector3df(0, 0, 0));
    setScale(core::vector3df(1, 1, 1));
    if (IsVisible && DebugDataVisible)
        SceneManager->registerNodeForRendering(this, scene::ESNRP_AUTOMATIC);
    ISceneNode::OnRegisterSceneNode();
}

void CTarnoTerrainSceneNode::render()
{
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    if (driver && SceneManager->getActiveCamera())
        driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
}

video::SMaterial& CTarnoTerrainSceneNode::getMaterial(u32 i)
{
    // The material list follows the number of textures in both directions, so index i always means
    // the same entry in both lists.
    while (Materials.size() < Textures.size())
        Materials.push_back(video::SMaterial());
    while (Materials.size() > Textures.size())
        Materials.erase(Materials.size() - 1);
    if (i >= Materials.size())
    {
        // Out of range: writes go to a scratch material.
        ScratchMaterial = video::SMaterial();
        return ScratchMaterial;
    }
    // Set again on each call, so a first-layer texture changed through the returned reference does
    // not last beyond the next call.
    Materials[i].setTexture(0, Textures[i]);
    return Materials[i];
}

scene::ESCENE_NODE_TYPE CTarnoTerrainSceneNode::getType() const
{
    return static_cast<scene::ESCENE_NODE_TYPE>(scene::ETNT_TERRAIN);
}

scene::ISceneNode* CTarnoTerrainSceneNode::clone(scene::ISceneNode* newParent,
                                                 scene::ISceneManager* newManager)
{
    newManager = scene::CTarnoNodeClone::managerFor(this, newManager);
    auto* copy = new CTarnoTerrainSceneNode(scene::CTarnoNodeClone::parentFor(this, newParent),
                                            newManager, ID);
    // The chunk nodes come along as ordinary children; the copy does not link them.
    scene::CTarnoNodeClone::copyCommon(this, copy, newManager);
    copy->Samples = Samples;
    copy->Textures = Textures;
    // The array copy duplicates only the pointers; the copy's destructor drops each texture, so it
    // needs a reference of its own.
    for (u32 i = 0; i < copy->Textures.size(); ++i)
        if (copy->Textures[i])
            copy->Textures[i]->grab();
    copy->Box = Box;
    return scene::CTarnoNodeClone::handOver(copy);
}

void CTarnoTerrainSceneNode::onDocumentLoaded()
{
    // Ids can be resolved only now, when the children they name exist.
    const scene::TNodeIdIndex subtree = scene::indexNodesById(this);
    for (u32 i = 0; i < PendingChunkIds.size(); ++i)
    {
        const auto match = subtree.find(PendingChunkIds[i]);
        CTarnoMeshSceneNode* chunk =
            match != subtree.end() ? dynamic_cast<CTarnoMeshSceneNode*>(match->second) : nullptr;
        if (chunk)
            chunk->grab();
        // An id without a matching mesh node still adds a null entry, because the position in the
        // list is the chunk's place in the grid. The grab above pairs with the drop in the
        // destructor or in releaseChunkNodes().
        ChunkNodes.push_back(chunk);
    }
    PendingChunkIds.clear();
}

void CTarnoTerrainSceneNode::serializeAttributes(io::IAttributes* out,
                                                 io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    scene::CTarnoNodeProperties::serializeCommon(const_cast<CTarnoTerrainSceneNode*>(this), out,
                                                 options);
    out->addFloat(TextureScaleName, TextureScale);
}

void CTarnoTerrainSceneNode::deserializeAttributes(io::IAttributes* in,
                                                   io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    scene::CTarnoNodeProperties::deserializeCommon(this, in, options);
    if (!in->existsAttribute(TextureScaleName))
        return;
    const f32 scale = in->getAttributeAsFloat(TextureScaleName);
    // Writing back an unchanged scale must not trigger a rebuild, which would replace the stored
    // chunk meshes.
    if (std::fabs(scale - TextureScale) <= TextureScaleTolerance)
        return;
    // Assigned before the rebuild, since addCell() reads it for the texture coordinates.
    TextureScale = scale;
    rebuildChunkMeshes();
}

void CTarnoTerrainSceneNode::writeBody(CTarnoSerializer& writer)
{
    // visitFields() knows chunks only as ids, so the list is filled from the live nodes for the
    // time of the write. A missing chunk is written as -1 to keep the places of those after it.
    // Without linked nodes, ids still waiting to be resolved are written as they were read.
    if (!ChunkNodes.empty())
    {
        PendingChunkIds.clear();
        for (u32 i = 0; i < ChunkNodes.size(); ++i)
            PendingChunkIds.push_back(ChunkNodes[i] ? ChunkNodes[i]->getID() : -1);
    }
    CTarnoNodeBase::writeBody(writer);
    // Left in place, these ids would be appended as chunks a second time by a later
    // onDocumentLoaded().
    if (!ChunkNodes.empty())
        PendingChunkIds.clear();
}

void CTarnoTerrainSceneNode::visitFields(ITarnoFieldVisitor& v)
{
    v.visitBox3("box", Box);
    v.visitReserved();
    v.visitInt32("extent", Extent);
    v.visitInt32("cellSize", CellSize);
    v.visitInt32("chunkSize", ChunkSize);
    v.visitInt32("chunksX", ChunksX);
    v.visitInt32("chunksZ", ChunksZ);
    v.visitInt32("gridWidth", GridWidth);
    v.visitInt32("gridDepth", GridDepth);
    v.visitInt32("cellsPerChunk", CellsPerChunk);
    v.visitInt32("lighting", Lighting);
    v.visitVector3("origin", Origin);
    v.visitFloat32(TextureScaleName, TextureScale);

    // The second callback releases the reference an element holds. The other arrays hold plain
    // values and need none.
    TTarnoFieldArray<video::ITexture*> textures(
        Textures, TextureReferenceSize,
        [](video::ITexture*& texture, ITarnoFieldVisitor& e)
        { e.visitTexture("texture", texture); },
        [](video::ITexture*& texture)
        {
            if (texture)
                texture->drop();
        });
    v.visitArray("textures", textures);

    TTarnoFieldArray<STerrainData> samples(Samples, SampleSize,
                                           [](STerrainData& sample, ITarnoFieldVisitor& e)
                                           {
                                               e.visitFloat32("height", sample.Height);
                                               e.visitInt32("texture", sample.Texture);
                                           });
    v.visitArray("samples", samples);

    TTarnoFieldArray<SGrassInstance> grass(Grass, GrassSize,
                                           [](SGrassInstance& g, ITarnoFieldVisitor& e)
                                           {
                                               e.visitFloat32("height", g.Height);
                                               e.visitFloat32("width", g.Width);
                                               e.visitFloat32("x", g.X);
                                               e.visitFloat32("z", g.Z);
                                               e.visitFloat32("rotation", g.Rotation);
                                               e.visitInt32("texture", g.Texture);
                                           });
    v.visitArray("grass", grass);

    TTarnoFieldArray<s32> chunkIds(PendingChunkIds, ChunkIdSize,
                                   [](s32& id, ITarnoFieldVisitor& e) { e.visitNodeId("id", id); });
    v.visitArray("chunkNodes", chunkIds);
}

void CTarnoTerrainSceneNode::onFieldsChanged(CTarnoDeserializer* reader)
{
    if (!reader)
        return;
    // Runs before any rebuild, because the pairs and blend values are derived from the samples and
    // are not part of the record.
    deriveTexturePairs();
    if (!Samples.empty() && !isGridUsable() && reader->getDevice())
        reader->getDevice()->getLogger()->log(
            "Terrain: its grid sizes do not agree with its samples; its chunks are kept as stored",
            getName(), ELL_WARNING);
}

bool CTarnoTerrainSceneNode::isGridUsable() const
{
    // Widened to 64 bits because sizes from a record may overflow as a 32-bit product: 65536 by
    // 65536 does not fit. The last two conditions keep all chunk cells inside the grid, for
    // example 4 chunks of 16 cells need a width of at least 64.
    const s64 width = GridWidth;
    const s64 depth = GridDepth;
    return width > 0 && depth > 0 && width * depth == s64(Samples.size()) && CellSize > 0 &&
           ChunkSize > 0 && CellsPerChunk > 0 && ChunksX >= 0 && ChunksZ >= 0 &&
           s64(ChunksX) * CellsPerChunk <= width && s64(ChunksZ) * CellsPerChunk <= depth;
}

const STerrainData& CTarnoTerrainSceneNode::getSample(s32 i, s32 j) const
{
    // Returned when the sizes and the sample count disagree, so callers always get a valid
    // reference.
    static const STerrainData none;
    if (GridWidth <= 0 || GridDepth <= 0 || s64(GridWidth) * GridDepth != s64(Samples.size()))
        return none;
    i = core::clamp(i, 0, GridWidth - 1);
    j = core::clamp(j, 0, GridDepth - 1);
    // Samples lie row by row along X: with a width of 5, sample (2, 3) is at index 17.
    return Samples[u32(i + GridWidth * j)];
}

core::vector3df CTarnoTerrainSceneNode::getSamplePosition(s32 i, s32 j) const
{
    if (GridWidth > 0 && GridDepth > 0)
    {
        // Clamped here as well as in getSample(), so that a point beyond the border falls exactly
        // on the border sample. getHeight() and getSampleNormal() rely on such triangles having no
        // area.
        i = core::clamp(i, 0, GridWidth - 1);
        j = core::clamp(j, 0, GridDepth - 1);
    }
    return core::vector3df(Origin.X + f32(i) * CellSize, Origin.Y + getSample(i, j).Height,
                           Origin.Z + f32(j) * CellSize);
}

void CTarnoTerrainSceneNode::deriveTexturePairs()
{
    if (GridWidth <= 0 || GridDepth <= 0 || s64(GridWidth) * GridDepth != s64(Samples.size()))
        return;
    for (u32 s = 0; s < Samples.size(); ++s)
    {
        STerrainData& sample = Samples[s];
        // Every sample is reset first, because deriveTexturePair() leaves a sample untouched when
        // no neighbour has a greater texture index.
        sample.FirstTexture = sample.SecondTexture = sample.Texture;
        for (u8& blend : sample.Blend)
            blend = 0;
    }
    for (s32 j = 0; j < GridDepth; ++j)
        for (s32 i = 0; i < GridWidth; ++i)
            deriveTexturePair(i, j);
}

// Blending is done by the sample with the lower texture index, towards a neighbour with a greater
// one. If several are greater, the last in scan order is taken, not the greatest. With texture 1
// here, 3 at (-1, 0), 2 at (1, 1) and 1 elsewhere, the second texture is 2 and the corner bits are
// 0x5 | 0x8 = 0xD, so every corner but (i + 1, j) gets the full blend.
void CTarnoTerrainSceneNode::deriveTexturePair(s32 i, s32 j)
{
    STerrainData& sample = Samples[u32(i + GridWidth * j)];
    bool greater = false;
    s32 second = sample.Texture;
    u8 corners = 0;
    for (const SNeighbourCorners& neighbour : Neighbours)
    {
        const s32 texture = getSample(i + neighbour.Dx, j + neighbour.Dz).Texture;
        if (texture > sample.Texture)
        {
            greater = true;
            second = texture;
        }
        // Lower neighbours mark their corners too, though they alone do not make the sample blend.
        if (texture != sample.Texture)
            corners |= neighbour.Corners;
    }
    if (!greater)
        return;
    sample.FirstTexture = sample.Texture;
    sample.SecondTexture = second;
    for (u32 c = 0; c < 4; ++c)
        sample.Blend[c] = (corners & (1u << c)) ? FullBlend : 0;
}

// Takes x and z relative to the origin and returns the height relative to it as well. Outside the
// grid the clamped corners coincide, both triangles lose their area, no plane is hit and the
// result is false.
bool CTarnoTerrainSceneNode::getHeight(f32 x, f32 z, f32& height, core::vector3df& normal) const
{
    if (CellSize <= 0 || Samples.empty())
        return false;
    // Rounding down puts a slightly negative x into cell -1, outside the grid, where truncation
    // would put it into cell 0.
    const s32 i = s32(std::floor(x / CellSize));
    const s32 j = s32(std::floor(z / CellSize));
    const core::vector3df point(Origin.X + x, 0, Origin.Z + z);
    // Only the vertical direction matters: the plane test treats the line as endless, so heights
    // beyond -1 to 1 are found too.
    const core::line3df line(point.X, -1, point.Z, point.X, 1, point.Z);
    const core::triangle3df triangles[2] = {
        {getSamplePosition(i, j), getSamplePosition(i + 1, j), getSamplePosition(i, j + 1)},
        {getSamplePosition(i, j), getSamplePosition(i + 1, j), getSamplePosition(i + 1, j + 1)}};
    for (const core::triangle3df& triangle : triangles)
    {
        // The engine's plane intersection, which the inside test does not limit.
        core::vector3df hit;
        if (!triangle.getIntersectionOfPlaneWithLine(line.start, line.getVector(), hit))
            continue;
        if (std::fabs(hit.X - point.X) > HitTolerance || std::fabs(hit.Z - point.Z) > HitTolerance)
            continue;
        height = hit.Y - Origin.Y;
        normal = upwardNormal(triangle);
        return true;
    }
    return false;
}

core::vector3df CTarnoTerrainSceneNode::getSampleNormal(s32 i, s32 j) const
{
    const core::vector3df p = getSamplePosition(i, j);
    const core::vector3df around[4] = {getSamplePosition(i + 1, j), getSamplePosition(i, j + 1),
                                       getSamplePosition(i - 1, j), getSamplePosition(i, j - 1)};
    core::vector3df sum;
    // The normals are not normalized before adding, so larger triangles weigh more. The neighbours
    // go round from +X to +Z, which makes each normal point down and explains the sign below. At
    // the border, collapsed triangles add nothing.
    for (u32 k = 0; k < 4; ++k)
        sum += core::triangle3df(p, around[k], around[(k + 1) % 4]).getNormal();
    return (-sum).normalize();
}

video::ITexture* CTarnoTerrainSceneNode::textureAt(s32 index) const
{
    return index >= 0 && u32(index) < Textures.size() ? Textures[u32(index)] : nullptr;
}

void CTarnoTerrainSceneNode::releaseChunkNodes()
{
    for (u32 i = 0; i < ChunkNodes.size(); ++i)
        if (ChunkNodes[i])
        {
            // remove() gives up the parent's reference; the list's own keeps the node alive until
            // the drop after it.
            ChunkNodes[i]->remove();
            ChunkNodes[i]->drop();
        }
    ChunkNodes.clear();
}

void CTarnoTerrainSceneNode::ensureChunkNodes()
{
    // Relies on isGridUsable() having passed: the counts are then not negative and their product
    // is no more than the number of samples.
    const u32 wanted = u32(ChunksX * ChunksZ);
    // A matching count keeps the existing nodes, null entries included; any other count replaces
    // them all.
    if (ChunkNodes.size() == wanted)
        return;
    releaseChunkNodes();
    for (u32 k = 0; k < wanted; ++k)
    {
        // The parent holds one reference, the list the creation one.
        auto* chunk = new CTarnoMeshSceneNode(nullptr, this, SceneManager, -1);
        chunk->setAutomaticCulling(scene::EAC_FRUSTUM_BOX);
        chunk->setOwnMeshEnabled(true);
        chunk->setFourthFlag(false);
        ChunkNodes.push_back(chunk);
    }
}

scene::SMesh* CTarnoTerrainSceneNode::emptiedChunkMesh(CTarnoMeshSceneNode* chunk)
{
    scene::SMesh* mesh = dynamic_cast<scene::SMesh*>(chunk->getOwnMesh());
    if (!mesh)
    {
        // Switching the own mesh off and on replaces one of another type with a fresh mesh, which
        // the cast below takes to be an SMesh.
        chunk->setOwnMeshEnabled(false);
        chunk->setOwnMeshEnabled(true);
        mesh = static_cast<scene::SMesh*>(chunk->getOwnMesh());
    }
    mesh->clear();
    return mesh;
}

void CTarnoTerrainSceneNode::rebuildChunkMeshes()
{
    // A clone has no grid of its own; a grid that disagrees was named when it was read.
    if (!isGridUsable())
        return;
    ensureChunkNodes();
    for (s32 cz = 0; cz < ChunksZ; ++cz)
        for (s32 cx = 0; cx < ChunksX; ++cx)
        {
            CTarnoMeshSceneNode* chunk = ChunkNodes[u32(cx + ChunksX * cz)];
            if (!chunk)
                continue;
            // A selector describes the triangles it was made from, and those are about to be
            // discarded.
            chunk->setTriangleSelector(nullptr);
            scene::SMesh* mesh = emptiedChunkMesh(chunk);
            buildChunk(cx, cz, mesh);
            // The buffers come first, because the mesh's box is the union of theirs.
            for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
                mesh->getMeshBuffer(b)->recalculateBoundingBox();
            mesh->recalculateBoundingBox();
            // Marks the buffers as changed, so that copies in hardware memory are uploaded again.
            mesh->setDirty();
        }
}

void CTarnoTerrainSceneNode::buildChunk(s32 chunkX, s32 chunkZ, scene::SMesh* mesh)
{
    // Chunk 2 with 16 cells per chunk covers cells 32 to 47.
    for (s32 dj = 0; dj < CellsPerChunk; ++dj)
        for (s32 di = 0; di < CellsPerChunk; ++di)
            addCell(chunkX * CellsPerChunk + di, chunkZ * CellsPerChunk + dj, mesh);
    for (u32 g = 0; g < Grass.size(); ++g)
    {
        const SGrassInstance& grass = Grass[g];
        // A tuft belongs to the chunk its foot is in, so each is built once: with a chunk size of
        // 32, X = 70 gives chunk 2. Blades may reach over the chunk's edge.
        if (s32(std::floor(grass.X / ChunkSize)) == chunkX &&
            s32(std::floor(grass.Z / ChunkSize)) == chunkZ)
            addGrass(grass, mesh);
    }
}

void CTarnoTerrainSceneNode::addCell(s32 i, s32 j, scene::SMesh* mesh)
{
    const STerrainData& cell = getSample(i, j);
    const bool blended = cell.FirstTexture != cell.SecondTexture;
    scene::SMeshBuffer* buffer = nullptr;
    // Cells with the same textures and material share a buffer while it has room, which keeps the
    // number of draw calls down.
    for (u32 b = 0; b < mesh->getMeshBufferCount() && !buffer; ++b)
    {
        auto* candidate = static_cast<scene::SMeshBuffer*>(mesh->getMeshBuffer(b));
        const video::SMaterial& material = candidate->Material;
        if (material.getTexture(0) == textureAt(cell.FirstTexture) &&
            material.getTexture(1) == (blended ? textureAt(cell.SecondTexture) : nullptr) &&
            material.MaterialType ==
                (blended ? video::EMT_TARNO_TWO_LAYER_VERTEX_BLEND : video::EMT_SOLID) &&
            hasRoom(candidate, CellVertices, CellIndices))
            buffer = candidate;
    }
    if (!buffer)
    {
        buffer = new scene::SMeshBuffer();
        buffer->Material.setTexture(0, textureAt(cell.FirstTexture));
        if (blended)
            buffer->Material.setTexture(1, textureAt(cell.SecondTexture));
        buffer->Material.MaterialType =
            blended ? video::EMT_TARNO_TWO_LAYER_VERTEX_BLEND : video::EMT_SOLID;
        buffer->Material.Lighting = Lighting == 1;
        mesh->addMeshBuffer(buffer);
        buffer->drop();
    }

    // Taken before the vertices are added, so the cell's indices start at its own first vertex.
    // Neighbouring cells do not share vertices, because each has its own blend values at the
    // common corners.
    const u16 base = u16(buffer->Vertices.size());
    for (u32 c = 0; c < 4; ++c)
    {
        const s32 ci = i + CornerOffsets[c][0];
        const s32 cj = j + CornerOffsets[c][1];
        const core::vector3df position = getSamplePosition(ci, cj);
        // The vertex alpha carries the blend value. Texture coordinates come from the position,
        // not the cell, so the texture runs on across cells and chunks: at scale 0.1, X = 25 gives
        // 2.5.
        buffer->Vertices.push_back(video::S3DVertex(
            position, getSampleNormal(ci, cj), video::SColor(cell.Blend[c], 255, 255, 255),
            core::vector2df(position.X * TextureScale, position.Z * TextureScale)));
    }
    for (u16 index : CellTriangles)
        buffer->Indices.push_back(u16(base + index));
}

void CTarnoTerrainSceneNode::addGrass(const SGrassInstance& grass, scene::SMesh* mesh)
{
    video::ITexture* texture = textureAt(grass.Texture);
    f32 height = 0;
    core::vector3df normal;
    // A tuft without a texture or off the grid is left out.
    if (!texture || !getHeight(grass.X, grass.Z, height, normal))
        return;
    scene::SMeshBuffer* buffer = nullptr;
    for (u32 b = 0; b < mesh->getMeshBufferCount() && !buffer; ++b)
    {
        auto* candidate = static_cast<scene::SMeshBuffer*>(mesh->getMeshBuffer(b));
        if (candidate->Material.MaterialType == video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF &&
            candidate->Material.getTexture(0) == texture &&
            hasRoom(candidate, GrassVertices, GrassIndices))
            buffer = candidate;
    }
    if (!buffer)
    {
        buffer = new scene::SMeshBuffer();
        buffer->Material.setTexture(0, texture);
        buffer->Material.MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF;
        // Texels are either drawn or cut out at this alpha, so the blades need no sorting by
        // depth.
        buffer->Material.MaterialTypeParam = GrassAlphaReference;
        // A blade is a flat quad and has to be visible from both sides.
        buffer->Material.BackfaceCulling = false;
        buffer->Material.Lighting = Lighting == 1;
        mesh->addMeshBuffer(buffer);
        buffer->drop();
    }

    // Grass stands where the chunks' surface is, so it carries the origin as they do.
    const core::vector3df foot(Origin.X + grass.X, Origin.Y + height, Origin.Z + grass.Z);
    const video::SColor white(0xFFFFFFFF);
    // Two upright quads cross at the foot, about 77 degrees apart, so the tuft does not vanish
    // when one is seen edge-on. At angle 0 and width 2, side is (0, 0, 1) and the quad runs along
    // Z.
    for (f32 angle : {grass.Rotation, grass.Rotation + GrassCrossAngle})
    {
        const core::vector3df side(std::sin(angle) * grass.Width / 2, 0,
                                   std::cos(angle) * grass.Width / 2);
        const core::vector3df up(0, grass.Height, 0);
        const u16 base = u16(buffer->Vertices.size());
        // Both quads take the ground's normal instead of their own, so grass is lit like the
        // surface below it.
        buffer->Vertices.push_back(video::S3DVertex(foot + side, normal, white, {0, 1}));
        buffer->Vertices.push_back(video::S3DVertex(foot - side, normal, white, {1, 1}));
        buffer->Vertices.push_back(video::S3DVertex(foot + side + up, normal, white, {0, 0}));
        buffer->Vertices.push_back(video::S3DVertex(foot - side + up, normal, white, {1, 0}));
        for (u16 index : CellTriangles)
            buffer->Indices.push_back(u16(base + index));
    }
}
