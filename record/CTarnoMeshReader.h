#pragma once

#include <irrlicht.h>

class CTarnoDeserializer;

//! Reads embedded static meshes (tag 14 inside a mesh node body) and embedded skinned
//! meshes (the data of an embedded file of kind 4).
class CTarnoMeshReader
{
public:
    //! Reads the body of an embedded mesh chunk whose header was just read. The caller owns
    //! the reference. meshName only labels log lines.
    static irr::scene::SMesh* readStaticMesh(CTarnoDeserializer& reader,
                                             const irr::c8* meshName = "");

    //! Reads a mesh buffer record (tag 15, header just read) of a static mesh. Null when the
    //! record has no vertices; otherwise the caller owns the reference.
    static irr::scene::IMeshBuffer* readMeshBuffer(CTarnoDeserializer& reader,
                                                   const irr::c8* meshName = "",
                                                   irr::u32 bufferIndex = 0);

    //! Reads an embedded skinned-mesh file of length bytes at the reader's position and
    //! finalizes it. The caller owns the reference; null only without a scene manager.
    static irr::scene::IAnimatedMesh*
    readEmbeddedMeshFile(CTarnoDeserializer& reader, irr::s32 length, const irr::c8* meshName = "");

    //! Reads a mesh buffer record (tag 15, header just read) into the skinned mesh.
    static void readSkinnedMeshBuffer(CTarnoDeserializer& reader, irr::scene::ISkinnedMesh* mesh,
                                      const irr::c8* meshName = "");
};
