#pragma once

#include <irrlicht.h>

//! One sample of the terrain grid: its height and painted texture, and what is derived
//! from its neighbours for the cell that starts at it.
struct STerrainData
{
    irr::f32 Height = 0;
    //! Index into the terrain's textures.
    irr::s32 Texture = 0;
    //! The pair drawn on the cell: the first below, the second blended over it.
    irr::s32 FirstTexture = 0;
    irr::s32 SecondTexture = 0;
    //! Weight of the second texture at the cell's corners (i, j), (i + 1, j), (i, j + 1),
    //! (i + 1, j + 1): 0 or 255.
    irr::u8 Blend[4] = {0, 0, 0, 0};
};
