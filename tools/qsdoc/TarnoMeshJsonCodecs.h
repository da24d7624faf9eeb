#pragma once

// JSON forms of embedded meshes and node metadata: the mesh node body (with its
// embedded static mesh, tag 14), the data of embedded mesh files (kind 4) and
// the metadata chunk (tag 31). Dump keeps every byte; compile also imports
// model files.

#include "tools/qsdoc/TarnoJsonCodecs.h"

namespace qsdoc
{

//! The mesh node ("fmsh") body.
extern const SJsonBodyCodec MeshNodeBodyCodec;
//! The body of a metadata chunk (tag 31).
extern const SJsonBodyCodec MetaDataCodec;
//! The data of an embedded mesh file, under "mesh".
extern const SJsonBodyCodec MeshFileCodec;

//! The data of an embedded mesh file item: from its "mesh" fields or, with
//! "model", from a model file with the item's "name" and "ranges".
std::vector<irr::u8> compileMeshFile(const json& item, const std::string& path);

} // namespace qsdoc
