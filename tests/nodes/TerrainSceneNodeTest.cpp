/*
 * Checks how a terrain node turns a stored body into chunk meshes, texture blends and grass, and
 * how it links, writes and clones its chunks. A test describes the terrain in an STerrainRecord,
 * whose bytes are read into the node. onDocumentLoaded then resolves the stored chunk ids, and a
 * changed TextureScale attribute makes the node build its chunk meshes, so that order matters in
 * the tests that look at vertices. The expected numbers rest on the record's defaults: samples 10
 * units apart, two by two chunks of two by two cells, and a height of i + 2j at sample (i, j).
 */
#include "nodes/CTarnoTerrainSceneNode.h"

#include "engine/ETarnoNodeTypes.h"
#include "engine/TarnoMaterialTypes.h"
#include "nodes/CTarnoMeshSceneNode.h"
#include "nodes/CTarnoNodeFactory.h"
#include "tests/nodes/NodeTestScene.h"
#include "tests/nodes/STerrainRecord.h"

#include <functional>
#include <vector>

using namespace irr;

namespace
{

//! Vertices of every buffer of a chunk whose material has the given type.
std::vector<video::S3DVertex> verticesOf(CTarnoMeshSceneNode* chunk, video::E_MATERIAL_TYPE type)
{
    // The result is a copy, so it stays valid if the chunk's mesh is rebuilt later.
    std::vector<video::S3DVertex> vertices;
    scene::IMesh* mesh = chunk->getMesh();
    for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
    {
        scene::IMeshBuffer* buffer = mesh->getMeshBuffer(b);
        if (buffer->getMaterial().MaterialType != type)
            continue;
        // The cast assumes the standard vertex layout. Indices are not consulted, so a vertex
        // counts once however many triangles share it.
        auto* v = static_cast<video::S3DVertex*>(buffer->getVertices());
        vertices.insert(vertices.end(), v, v + buffer->getVertexCount());
    }
    return vertices;
}

} // namespace

class TerrainSceneNodeTest : public NodeTestScene
{
protected:
    // The layers are registered in the constructor because a terrain looks its textures up by
    // name, so they have to exist before a test calls addTerrain.
    TerrainSceneNodeTest()
    {
        // Two small painted layers the driver can find by name.
        for (const c8* name : {"rock", "moss"})
        {
            video::IImage* image = Device->getVideoDriver()->createImage(video::ECF_A8R8G8B8,
                                                                         core::dimension2du(4, 4));
            Device->getVideoDriver()->addTexture(name, image);
            image->drop();
        }
    }

    // Builds a terrain with id 7 under the root, which holds the reference that keeps it alive
    // after the drop. The terrain comes back without chunk nodes unless the record names ids that
    // match children; setTextureScale is what builds them.
    CTarnoTerrainSceneNode* addTerrain(const STerrainRecord& record)
    {
        STarnoNodeCreation creation{Smgr->getRootSceneNode(), Smgr, 7, core::vector3df(0, 0, 0),
                                    nullptr};
        auto* terrain = static_cast<CTarnoTerrainSceneNode*>(
            CTarnoNodeFactory::create(scene::ETNT_TERRAIN, creation));
        terrain->drop();
        readBody(*terrain, [&](CTarnoSerializer& writer) { record.write(writer); });
        terrain->onDocumentLoaded();
        return terrain;
    }

    // Passes the scale in the way an edited property arrives, as an attribute set holding just
    // that one entry. A value different from the current one triggers the build of the chunk
    // meshes.
    void setTextureScale(scene::ISceneNode* node, f32 scale)
    {
        io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes();
        attributes->addFloat("TextureScale", scale);
        node->deserializeAttributes(attributes);
        attributes->drop();
    }
};

TEST_F(TerrainSceneNodeTest, ChunkMeshesFollowTheGridAndTheTextureScale)
{
    STerrainRecord record;
    record.Textures = {"rock"};
    CTarnoTerrainSceneNode* terrain = addTerrain(record);
    EXPECT_EQ(static_cast<u32>(terrain->getType()), u32(scene::ETNT_TERRAIN));
    EXPECT_TRUE(terrain->getChunkNodes().empty());

    setTextureScale(terrain, 0.5f);
    const auto& chunks = terrain->getChunkNodes();
    ASSERT_EQ(chunks.size(), 4u);
    for (s32 cz = 0; cz < 2; ++cz)
        for (s32 cx = 0; cx < 2; ++cx)
        {
            // Chunks are stored row by row along x: cx 1, cz 0 is index 1 and covers samples 2 to
            // 4 along x, and cx 0, cz 1 is index 2.
            CTarnoMeshSceneNode* chunk = chunks[u32(cx + 2 * cz)];
            ASSERT_NE(chunk, nullptr);
            EXPECT_EQ(chunk->getParent(), terrain);
            EXPECT_EQ(chunk->getID(), -1);
            EXPECT_EQ(chunk->getOwnMesh(), chunk->getMesh());
            EXPECT_FALSE(chunk->getFourthFlag());
            // One texture everywhere: one solid buffer per chunk, 4 cells of 4 corners.
            ASSERT_EQ(chunk->getMesh()->getMeshBufferCount(), 1u);
            const video::SMaterial& material = chunk->getMesh()->getMeshBuffer(0)->getMaterial();
            EXPECT_EQ(material.MaterialType, video::EMT_SOLID);
            EXPECT_FALSE(material.Lighting);
            EXPECT_EQ(material.getTexture(0), terrain->getTextures()[0]);
            const std::vector<video::S3DVertex> vertices = verticesOf(chunk, video::EMT_SOLID);
            ASSERT_EQ(vertices.size(), 16u);
            for (const video::S3DVertex& v : vertices)
            {
                // Positions are turned back into sample numbers. A vertex at x 30, z 10 is sample
                // (3, 1), so its height must be 3 + 2 * 1 = 5 and its first texture coordinate 30
                // * 0.5 = 15. Neighbouring chunks both hold the samples on their shared border,
                // hence the inclusive upper bounds.
                const s32 i = s32(v.Pos.X / 10);
                const s32 j = s32(v.Pos.Z / 10);
                EXPECT_GE(i, 2 * cx);
                EXPECT_LE(i, 2 * cx + 2);
                EXPECT_GE(j, 2 * cz);
                EXPECT_LE(j, 2 * cz + 2);
                EXPECT_FLOAT_EQ(v.Pos.Y, f32(i + 2 * j));
                EXPECT_FLOAT_EQ(v.TCoords.X, v.Pos.X * 0.5f);
                EXPECT_FLOAT_EQ(v.TCoords.Y, v.Pos.Z * 0.5f);
                // Alpha carries the weight of the second layer, which is 0 everywhere with a
                // single texture.
                EXPECT_EQ(v.Color.getAlpha(), 0u);
                EXPECT_GT(v.Normal.Y, 0.f);
            }
        }
    // The slope rises 0.1 along x and 0.2 along z: inside the grid the normal says so.
    const core::vector3df expected = core::vector3df(-0.1f, 1, -0.2f).normalize();
    for (const video::S3DVertex& v : verticesOf(chunks[0], video::EMT_SOLID))
    {
        // Sample (1, 1) has neighbours on all four sides. Cells do not share vertices, so it
        // occurs four times in this chunk, once for each cell around it.
        if (v.Pos.X == 10 && v.Pos.Z == 10)
        {
            EXPECT_TRUE(v.Normal.equals(expected, 1e-5f)) << v.Normal.X << " " << v.Normal.Z;
        }
    }

    // A rebuild would put back the texture coordinates of the stored scale.
    static_cast<video::S3DVertex*>(chunks[3]->getMesh()->getMeshBuffer(0)->getVertices())
        ->TCoords.X = -1;
    // The sum is a different float from 0.5f, so an exact comparison would rebuild and wipe out
    // the -1 marker. The node has to compare with a tolerance.
    setTextureScale(terrain, 0.5f + 1e-7f);
    EXPECT_EQ(static_cast<video::S3DVertex*>(chunks[3]->getMesh()->getMeshBuffer(0)->getVertices())
                  ->TCoords.X,
              -1)
        << "the same scale rebuilt";
    setTextureScale(terrain, 0.25f);
    ASSERT_EQ(terrain->getChunkNodes().size(), 4u);
    // The nodes are fetched again after the rebuild. Chunk 3 spans x 20 to 40, so its coordinates
    // must now run from 5 to 10 and the marker must be gone.
    for (const video::S3DVertex& v : verticesOf(terrain->getChunkNodes()[3], video::EMT_SOLID))
        EXPECT_FLOAT_EQ(v.TCoords.X, v.Pos.X * 0.25f);
}

TEST_F(TerrainSceneNodeTest, PaintedNeighboursGiveTexturePairsAndCornerBlends)
{
    STerrainRecord record;
    // Three samples a side make two cells a side, which one chunk of two cells covers. Only sample
    // (2, 1) is painted with moss.
    record.GridWidth = record.GridDepth = 3;
    record.CellsPerChunk = 2;
    record.ChunksX = record.ChunksZ = 1;
    record.Textures = {"rock", "moss"};
    record.Texture = [](s32 i, s32 j) { return i == 2 && j == 1 ? 1 : 0; };
    CTarnoTerrainSceneNode* terrain = addTerrain(record);

    struct SCase
    {
        // The four blend values belong to the corners at -x -z, +x -z, -x +z and +x +z, in that
        // order. A neighbour with a higher texture index fills the corners it touches: seen from
        // (1, 1), sample (2, 1) lies on the +x side, so the second and fourth become 255.
        s32 I, J, First, Second;
        u8 Blend[4];
    } cases[] = {
        {1, 1, 0, 1, {0, 255, 0, 255}}, // the painted sample to its +x side
        {1, 0, 0, 1, {0, 0, 0, 255}},   // diagonally at +x +z: one corner
        {1, 2, 0, 1, {0, 255, 0, 0}},   // diagonally at +x -z
        {2, 0, 0, 1, {0, 0, 255, 255}}, // clamped: (2, 1) is (i, j + 1) and (i + 1, j + 1)
        {2, 1, 1, 1, {0, 0, 0, 0}},     // no neighbour is painted higher
        {0, 0, 0, 0, {0, 0, 0, 0}},
    };
    for (const SCase& c : cases)
    {
        const STerrainData& sample = terrain->getSample(c.I, c.J);
        EXPECT_EQ(sample.FirstTexture, c.First) << c.I << "," << c.J;
        EXPECT_EQ(sample.SecondTexture, c.Second) << c.I << "," << c.J;
        for (u32 k = 0; k < 4; ++k)
            EXPECT_EQ(sample.Blend[k], c.Blend[k]) << c.I << "," << c.J << " corner " << k;
    }

    setTextureScale(terrain, 0.1f);
    CTarnoMeshSceneNode* chunk = terrain->getChunkNodes()[0];
    const std::vector<video::S3DVertex> blended =
        verticesOf(chunk, video::EMT_TARNO_TWO_LAYER_VERTEX_BLEND);
    // Cells (1, 0) and (1, 1) blend moss over rock.
    ASSERT_EQ(blended.size(), 8u);
    // The two cells in the column at i = 0 touch no moss and stay solid, which gives 2 * 4 = 8
    // vertices beside the 8 blended ones.
    EXPECT_EQ(verticesOf(chunk, video::EMT_SOLID).size(), 8u);
    for (u32 b = 0; b < chunk->getMesh()->getMeshBufferCount(); ++b)
    {
        const video::SMaterial& m = chunk->getMesh()->getMeshBuffer(b)->getMaterial();
        if (m.MaterialType == video::EMT_TARNO_TWO_LAYER_VERTEX_BLEND)
            EXPECT_EQ(m.getTexture(1), terrain->getTextures()[1]);
        else
            EXPECT_EQ(m.getTexture(1), nullptr);
    }
    // Cell (1, 1)'s corner (2, 1) carries the full blend.
    bool found = false;
    // Sample (2, 1) lies at x 20, z 10, and the vertex alpha is the blend value of 255 scaled by
    // nothing further.
    for (const video::S3DVertex& v : blended)
        if (v.Pos.X == 20 && v.Pos.Z == 10 && v.Color.getAlpha() == 255)
            found = true;
    EXPECT_TRUE(found);
}

TEST_F(TerrainSceneNodeTest, GrassStandsOnTheSurfaceAsTwoCrossedQuads)
{
    STerrainRecord record;
    record.Textures = {"rock", "moss"};
    // The origin moves the meshes but not the coordinates stored for grass: a tuft at (15, 25)
    // ends up at x 15 - 20 = -5 and z 25 - 20 = 5.
    record.Origin = core::vector3df(-20, 3, -20);
    SGrassInstance tuft;
    tuft.Height = 2;
    tuft.Width = 1;
    tuft.X = 15;
    tuft.Z = 25;
    tuft.Texture = 1;
    record.Grass = {tuft};
    CTarnoTerrainSceneNode* terrain = addTerrain(record);

    f32 height = 0;
    core::vector3df normal;
    // Takes and returns terrain coordinates without the origin, and works before any mesh is
    // built. At (15, 25) the sample position is (1.5, 2.5), so the height is 1.5 + 2 * 2.5 = 6.5.
    ASSERT_TRUE(terrain->getHeight(15, 25, height, normal));
    EXPECT_FLOAT_EQ(height, 1.5f + 5.0f);
    EXPECT_TRUE(normal.equals(core::vector3df(-0.1f, 1, -0.2f).normalize(), 1e-5f));

    setTextureScale(terrain, 0.1f);
    // x 15 lies in chunk 0 along x, z 25 in chunk 1 along z.
    CTarnoMeshSceneNode* chunk = terrain->getChunkNodes()[2];
    const std::vector<video::S3DVertex> grass =
        verticesOf(chunk, video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF);
    ASSERT_EQ(grass.size(), 8u);
    for (const video::S3DVertex& v : grass)
    {
        // On the surface under the tuft's foot (the origin carried as the chunks carry it).
        const f32 foot = 3 + 6.5f;
        EXPECT_TRUE(core::equals(v.Pos.Y, foot) || core::equals(v.Pos.Y, foot + 2)) << v.Pos.Y;
        // Both quads are centred on the foot at (-5, 5), so each vertex stands half the tuft's
        // width of 1 away from it, whatever the rotation.
        EXPECT_NEAR(core::vector2df(v.Pos.X + 5, v.Pos.Z - 5).getLength(), 0.5f, 1e-5f);
    }
    for (u32 b = 0; b < chunk->getMesh()->getMeshBufferCount(); ++b)
    {
        const video::SMaterial& m = chunk->getMesh()->getMeshBuffer(b)->getMaterial();
        if (m.MaterialType != video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF)
            continue;
        EXPECT_FLOAT_EQ(m.MaterialTypeParam, 0.5f);
        // Each quad is a single sheet, so with culling on it would vanish when seen from behind.
        EXPECT_FALSE(m.BackfaceCulling);
        EXPECT_EQ(m.getTexture(0), terrain->getTextures()[1]);
    }
    for (u32 k : {0u, 1u, 3u})
        EXPECT_TRUE(
            verticesOf(terrain->getChunkNodes()[k], video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF)
                .empty());
}

TEST_F(TerrainSceneNodeTest, ChunkIdsLinkChildrenAndMissingOnesStayEmpty)
{
    STerrainRecord record;
    record.ChunksX = 2;
    record.ChunksZ = 1;
    record.ChunkIds = {41, 999};
    // The node is created by hand instead of through addTerrain because the child with id 41 has
    // to exist before onDocumentLoaded looks for it.
    STarnoNodeCreation creation{Smgr->getRootSceneNode(), Smgr, 7, core::vector3df(0, 0, 0),
                                nullptr};
    auto* terrain = static_cast<CTarnoTerrainSceneNode*>(
        CTarnoNodeFactory::create(scene::ETNT_TERRAIN, creation));
    terrain->drop();
    auto* chunk = new CTarnoMeshSceneNode(nullptr, terrain, Smgr, 41);
    chunk->drop();
    readBody(*terrain, [&](CTarnoSerializer& writer) { record.write(writer); });
    terrain->onDocumentLoaded();
    ASSERT_EQ(terrain->getChunkNodes().size(), 2u);
    EXPECT_EQ(terrain->getChunkNodes()[0], chunk);
    // No node has the id 999. Its slot is kept as null rather than removed, so that the index
    // still gives the chunk's place in the grid.
    EXPECT_EQ(terrain->getChunkNodes()[1], nullptr);

    // The stored ids are those the chunk nodes carry; the body reads back as written.
    chunk->setID(43);
    CTarnoSerializer first(Device);
    terrain->writeBody(first);
    // No child with id 43 is attached to the copy here, yet the bytes can match only if it writes
    // that id back. With no parent, the test holds the reference that drop releases.
    auto* copy = new CTarnoTerrainSceneNode(nullptr, Smgr, 8);
    copyBody(*terrain, *copy);
    CTarnoSerializer second(Device);
    copy->writeBody(second);
    EXPECT_EQ(first.data(), second.data());
    // The linked chunk is written with its present id 43 rather than the 41 that was read, and the
    // empty slot becomes -1 rather than 999.
    record.ChunkIds = {43, -1};
    record.Reserved = 0;
    CTarnoSerializer expected(Device);
    record.write(expected);
    EXPECT_EQ(first.data(), expected.data());
    copy->drop();
}

TEST_F(TerrainSceneNodeTest, TheTerrainCannotBeMovedAndItsCloneRebuildsNothing)
{
    STerrainRecord record;
    record.Textures = {"rock"};
    CTarnoTerrainSceneNode* terrain = addTerrain(record);
    setTextureScale(terrain, 0.1f);
    terrain->setPosition(core::vector3df(5, 6, 7));
    terrain->setRotation(core::vector3df(0, 90, 0));
    terrain->setScale(core::vector3df(2, 2, 2));
    // The transform is checked after registration, so the test holds whether the setters ignore
    // the values or registering puts the identity back.
    terrain->OnRegisterSceneNode();
    EXPECT_EQ(terrain->getPosition(), core::vector3df(0, 0, 0));
    EXPECT_EQ(terrain->getRotation(), core::vector3df(0, 0, 0));
    EXPECT_EQ(terrain->getScale(), core::vector3df(1, 1, 1));
    EXPECT_EQ(terrain->getMaterialCount(), 1u);
    EXPECT_EQ(terrain->getMaterial(0).getTexture(0), terrain->getTextures()[0]);

    auto* clone = static_cast<CTarnoTerrainSceneNode*>(terrain->clone());
    ASSERT_NE(clone, nullptr);
    // The clone gets copies of the four chunks as plain children but no chunk links.
    EXPECT_EQ(clone->getChildren().size(), 4u);
    EXPECT_TRUE(clone->getChunkNodes().empty());
    EXPECT_EQ(clone->getTextures()[0], terrain->getTextures()[0]);
    // On the original, going from 0.1 to another scale would rebuild the chunks. A clone that did
    // so would add new chunks beside the copied ones, and the count would leave 4.
    setTextureScale(clone, 0.3f);
    EXPECT_TRUE(clone->getChunkNodes().empty());
    EXPECT_EQ(clone->getChildren().size(), 4u);
}
