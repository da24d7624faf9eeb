/*
 * Returns null for every input and leaves the reader's position unchanged.
 */
#include "document/CTarnoMeshReader.h"

irr::scene::IAnimatedMesh* CTarnoMeshReader::readEmbeddedMeshFile(CTarnoDeserializer& reader,
                                                                  irr::s32 length)
{
    return nullptr;
}
