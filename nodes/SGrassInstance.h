#pragma once

#include <irrlicht.h>

//! One tuft of grass on the terrain: two crossed textured quads standing on the surface.
struct SGrassInstance
{
    irr::f32 Height = 0;
    irr::f32 Width = 0;
    //! Place on the grid, from the terrain's origin.
    irr::f32 X = 0;
    irr::f32 Z = 0;
    //! Turn of the first quad, in radians.
    irr::f32 Rotation = 0;
    //! Index into the terrain's textures.
    irr::s32 Texture = 0;
};
