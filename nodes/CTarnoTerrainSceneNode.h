#pragma once

#include "nodes/CTarnoNodeBase.h"
#include "nodes/SGrassInstance.h"
#include "nodes/STerrainData.h"

#include <irrlicht.h>

class CTarnoMeshSceneNode;

//! A height-field terrain: a square grid of height samples, each painted with one of the
//! terrain's textures, cut into square chunks. Child mesh nodes, one per chunk, draw it;
//! this node keeps the grid, the textures and the grass, and rebuilds the chunk meshes
//! when the texture scale changes. It cannot be moved, turned or scaled.
class CTarnoTerrainSceneNode : public CTarnoNodeBase<irr::scene::ISceneNode>
{
public:
    CTarnoTerrainSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* mgr,
                           irr::s32 id);
    ~CTarnoTerrainSceneNode() override;

    //! Resets the node's placement, registers only while debug data is shown, then the
    //! children (the chunk nodes draw the terrain).
    void OnRegisterSceneNode() override;
    //! Draws nothing itself.
    void render() override;
    const irr::core::aabbox3df& getBoundingBox() const override { return Box; }
    //! Material i carries texture i; the materials follow the textures.
    irr::video::SMaterial& getMaterial(irr::u32 i) override;
    irr::u32 getMaterialCount() const override { return Textures.size(); }
    irr::scene::ESCENE_NODE_TYPE getType() const override;
    irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = nullptr,
                                  irr::scene::ISceneManager* newManager = nullptr) override;
    //! Links the chunk nodes named in the record.
    void onDocumentLoaded() override;

    //! The common properties and "TextureScale".
    void serializeAttributes(irr::io::IAttributes* out,
                             irr::io::SAttributeReadWriteOptions* options = nullptr) const override;
    //! A "TextureScale" that differs rebuilds every chunk mesh.
    void deserializeAttributes(irr::io::IAttributes* in,
                               irr::io::SAttributeReadWriteOptions* options = nullptr) override;
    //! Stores the ids the chunk nodes have now.
    void writeBody(CTarnoSerializer& writer) override;

    //! The surface height over the grid point (x, z), from the origin, and the surface's
    //! upward normal there. False outside a usable grid.
    bool getHeight(irr::f32 x, irr::f32 z, irr::f32& height, irr::core::vector3df& normal) const;
    //! Sample (i, j), indices clamped to the grid, in node coordinates.
    irr::core::vector3df getSamplePosition(irr::s32 i, irr::s32 j) const;
    const STerrainData& getSample(irr::s32 i, irr::s32 j) const;
    //! Rebuilds the meshes of every chunk from the grid.
    void rebuildChunkMeshes();

    irr::f32 getTextureScale() const { return TextureScale; }
    const irr::core::array<CTarnoMeshSceneNode*>& getChunkNodes() const { return ChunkNodes; }
    const irr::core::array<SGrassInstance>& getGrass() const { return Grass; }
    const irr::core::array<irr::video::ITexture*>& getTextures() const { return Textures; }

protected:
    //! The attributes are only "TextureScale" (see serializeAttributes).
    void visitFields(ITarnoFieldVisitor& visitor) override;
    //! After a body: derives the texture pairs and blends, keeps the chunk ids until the
    //! document is loaded.
    void onFieldsChanged(CTarnoDeserializer* reader) override;

private:
    //! Grid sizes that agree with the samples, so that building stays inside them.
    bool isGridUsable() const;
    void deriveTexturePairs();
    void deriveTexturePair(irr::s32 i, irr::s32 j);
    //! Makes chunks x × chunks z fresh chunk nodes unless there are that many already.
    void ensureChunkNodes();
    void releaseChunkNodes();
    void buildChunk(irr::s32 chunkX, irr::s32 chunkZ, irr::scene::SMesh* mesh);
    void addCell(irr::s32 i, irr::s32 j, irr::scene::SMesh* mesh);
    void addGrass(const SGrassInstance& grass, irr::scene::SMesh* mesh);
    //! The upward normal at sample (i, j), from the four triangles it makes with its
    //! neighbours.
    irr::core::vector3df getSampleNormal(irr::s32 i, irr::s32 j) const;
    irr::video::ITexture* textureAt(irr::s32 index) const;
    //! The chunk mesh node's own mesh, emptied; made for it when it has none.
    irr::scene::SMesh* emptiedChunkMesh(CTarnoMeshSceneNode* chunk);

    irr::s32 Extent = 0;
    irr::s32 CellSize = 0;
    irr::s32 ChunkSize = 0;
    irr::s32 ChunksX = 0;
    irr::s32 ChunksZ = 0;
    irr::s32 GridWidth = 0;
    irr::s32 GridDepth = 0;
    irr::s32 CellsPerChunk = 0;
    irr::s32 Lighting = 1;
    irr::core::vector3df Origin;
    irr::f32 TextureScale = 0.02f;
    irr::core::array<irr::video::ITexture*> Textures;
    irr::core::array<STerrainData> Samples;
    irr::core::array<SGrassInstance> Grass;
    irr::core::aabbox3df Box;
    irr::core::array<CTarnoMeshSceneNode*> ChunkNodes;
    irr::core::array<irr::video::SMaterial> Materials;
    irr::core::array<irr::s32> PendingChunkIds;
    irr::video::SMaterial ScratchMaterial;
};
