#pragma once

#include <irrlicht.h>

class CTarnoDeserializer;

//! Reads embedded static and skinned meshes.
class CTarnoMeshReader
{
public:
    //! Reads an embedded skinned-mesh file of length bytes at the reader's position.
    //! Returns the mesh (caller owns the reference) or null when it is malformed.
    static irr::scene::IAnimatedMesh* readEmbeddedMeshFile(CTarnoDeserializer& reader,
                                                           irr::s32 length);
};
