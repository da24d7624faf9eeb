#pragma once

#include <irrlicht.h>

class CTarnoSerializer;

//! Writes meshes in the encodings CTarnoMeshReader reads.
class CTarnoMeshWriter
{
public:
    //! Writes a static mesh as an embedded mesh chunk (tag 14), as a mesh node body holds it.
    static void writeStaticMesh(CTarnoSerializer& writer, const irr::scene::IMesh* mesh);

    //! Writes one mesh buffer record (tag 15): box, material, indices, vertices.
    static void writeMeshBuffer(CTarnoSerializer& writer, const irr::scene::IMeshBuffer* buffer);

    //! Writes a skinned mesh as the data of an embedded mesh file: header, buffers,
    //! joints and named animation ranges.
    static void writeEmbeddedMeshFile(CTarnoSerializer& writer, irr::scene::ISkinnedMesh* mesh);
};
