/*
 * Produces the bytes of a terrain body for tests. A test changes the public fields it cares about,
 * replaces the Height or Texture function for another surface, and calls write(), which puts
 * everything out in the fixed order of the format. The fields are not checked against each other,
 * so a test that changes one must adjust those that depend on it.
 */
#pragma once

#include "nodes/SGrassInstance.h"
#include "record/CTarnoSerializer.h"

#include <irrlicht.h>

#include <functional>
#include <vector>

//! A terrain body: a grid of gridWidth × gridDepth samples cellSize apart, cut into
//! chunks of cellsPerChunk × cellsPerChunk cells.
struct STerrainRecord
{
    irr::s32 CellSize = 10;
    irr::s32 GridWidth = 5;
    irr::s32 GridDepth = 5;
    irr::s32 CellsPerChunk = 2;
    // Set by hand to match the grid: 5 samples make 4 cells, and 4 / 2 gives 2 chunks each way.
    irr::s32 ChunksX = 2;
    irr::s32 ChunksZ = 2;
    irr::core::vector3df Origin;
    irr::f32 TextureScale = 0.02f;
    std::vector<const irr::c8*> Textures;
    // The slopes along the two axes differ, so swapped indices show: sample (3, 1) is 5 and (1, 3)
    // is 7.
    std::function<irr::f32(irr::s32, irr::s32)> Height = [](irr::s32 i, irr::s32 j)
    { return irr::f32(i + 2 * j); };
    std::function<irr::s32(irr::s32, irr::s32)> Texture = [](irr::s32, irr::s32) { return 0; };
    std::vector<SGrassInstance> Grass;
    std::vector<irr::s32> ChunkIds;
    irr::s32 Reserved = 5;

    void write(CTarnoSerializer& writer) const
    {
        // 10 × 4 = 40 by default. The width alone decides it, and the box uses it for both sides,
        // flat at the origin's height.
        const irr::s32 extent = CellSize * (GridWidth - 1);
        writer.writeBox3(irr::core::aabbox3df(
            Origin, Origin + irr::core::vector3df(irr::f32(extent), 0, irr::f32(extent))));
        writer.writeInt32(Reserved);
        for (irr::s32 value : {extent, CellSize, CellSize * CellsPerChunk, ChunksX, ChunksZ,
                               GridWidth, GridDepth, CellsPerChunk})
            writer.writeInt32(value);
        writer.writeInt32(0); // lighting off
        writer.writeVector3(Origin);
        writer.writeFloat32(TextureScale);
        writer.writeInt32(irr::s32(Textures.size()));
        for (const irr::c8* name : Textures)
            writer.writeFileName(name);
        writer.writeInt32(GridWidth * GridDepth);
        // Column by column within each row, so sample (i, j) has the index j × GridWidth + i.
        for (irr::s32 j = 0; j < GridDepth; ++j)
            for (irr::s32 i = 0; i < GridWidth; ++i)
            {
                writer.writeFloat32(Height(i, j));
                writer.writeInt32(Texture(i, j));
            }
        writer.writeInt32(irr::s32(Grass.size()));
        for (const SGrassInstance& g : Grass)
        {
            for (irr::f32 value : {g.Height, g.Width, g.X, g.Z, g.Rotation})
                writer.writeFloat32(value);
            writer.writeInt32(g.Texture);
        }
        writer.writeInt32(irr::s32(ChunkIds.size()));
        for (irr::s32 id : ChunkIds)
            writer.writeInt32(id);
    }
};
