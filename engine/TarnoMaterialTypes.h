#pragma once

#include <irrlicht.h>

namespace irr
{
namespace video
{

//! Texture alpha times vertex alpha (fading particles).
const E_MATERIAL_TYPE EMT_TARNO_TEXTURE_VERTEX_ALPHA = static_cast<E_MATERIAL_TYPE>(24);
//! Texture layer 1 blended over layer 0 by vertex alpha, lit like the solid material (terrain).
const E_MATERIAL_TYPE EMT_TARNO_TWO_LAYER_VERTEX_BLEND = static_cast<E_MATERIAL_TYPE>(25);

//! Adds the two material types under their fixed ids; to be called right after the device is
//! created, before anything else adds a material renderer. GLSL materials on OpenGL, each
//! compiled when first drawn (CTarnoDeferredShaderMaterial); the nearest stock renderers on
//! other drivers. False (and a log line) when an id came out wrong.
bool registerTarnoMaterialTypes(IrrlichtDevice* device);

} // namespace video
} // namespace irr
