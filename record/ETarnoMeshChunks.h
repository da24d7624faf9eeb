#pragma once

#include <irrlicht.h>

//! Chunk tags of the embedded mesh encodings.
enum ETarnoMeshChunk : irr::u16
{
    ETMC_MATERIAL = 11,
    ETMC_STATIC_MESH = 14,
    ETMC_MESH_BUFFER = 15,
    ETMC_INDICES = 16,
    ETMC_VERTICES_STANDARD = 17,
    ETMC_VERTICES_2TCOORDS = 18,
    ETMC_VERTICES_TANGENTS = 19,
    ETMC_JOINT = 33,
    ETMC_ANIMATION_RANGE = 34
};

//! Flag of an embedded skinned mesh: a bounding box follows the animation speed.
const irr::s32 ETMF_HAS_BOX = 1;

//! Every field of the engine's vertex structures is a 4-byte word: vertex arrays are stored
//! as such words, in the format's byte order.
const irr::u32 TarnoVertexWordSize = 4;
