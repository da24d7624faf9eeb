#pragma once

// JSON form of the animated mesh node ("fanm") body.

#include "tools/qsdoc/TarnoJsonCodecs.h"

namespace qsdoc
{

//! "box", "readOnlyMaterials", "reserved", "startFrame", "endFrame", "speed" (frames per
//! millisecond), "reservedByte", "looping", "flags", "blendTime" (with flags bit 1),
//! "mesh" (its name in the mesh cache), "dummies" (with flags bit 2: {"nodeId", "joint"}
//! each). Compile defaults "reserved" and "reservedByte" to 0 and "flags" to 3.
extern const SJsonBodyCodec AnimatedMeshNodeBodyCodec;

} // namespace qsdoc
