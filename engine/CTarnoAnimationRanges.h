#pragma once

#include "engine/STarnoAnimationRange.h"

#include <vector>

namespace irr
{
namespace scene
{

//! Named animation ranges of meshes: a side table keyed by mesh, since the engine's
//! skinned mesh has no room for them. The table holds every mesh it has ranges for, so no
//! other mesh can come to live at that address and inherit them; a mesh that nothing else
//! holds any more is let go by releaseUnused, which holders call after dropping a mesh, and
//! whenever the table grows. What is left is let go at exit.
class CTarnoAnimationRanges
{
public:
    //! Replaces the mesh's ranges.
    static void set(const IAnimatedMesh* mesh, const std::vector<STarnoAnimationRange>& ranges);
    //! Appends a range to the mesh's ranges.
    static void add(const IAnimatedMesh* mesh, const STarnoAnimationRange& range);
    //! The mesh's ranges in order; empty when it has none.
    static const std::vector<STarnoAnimationRange>& get(const IAnimatedMesh* mesh);
    //! The mesh's range of that name, or null.
    static const STarnoAnimationRange* find(const IAnimatedMesh* mesh, const core::stringc& name);
    //! Forgets the mesh's ranges and releases the table's reference to it.
    static void remove(const IAnimatedMesh* mesh);
    //! Forgets the ranges of every mesh that only the table still holds, and lets it go.
    static void releaseUnused();
};

} // namespace scene
} // namespace irr
