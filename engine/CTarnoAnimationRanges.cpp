/*
 * Keeps a process-wide map from mesh to its named animation ranges, with one reference held per
 * entry. Entries are made in entryFor, which grabs the mesh, and whatever erases an entry must
 * also drop that reference. Lookups leave the map alone, while adding a new mesh first sweeps out
 * those that nobody else holds.
 */
#include "engine/CTarnoAnimationRanges.h"

#include <unordered_map>

namespace irr
{
namespace scene
{

namespace
{

using RangeMap = std::unordered_map<const IAnimatedMesh*, std::vector<STarnoAnimationRange>>;

// Lets go of the meshes still held at exit, which are by then normally held by nothing else.
struct SRangeTable
{
    RangeMap Ranges;
    ~SRangeTable()
    {
        for (const auto& entry : Ranges)
            entry.first->drop();
    }
};

RangeMap& table()
{
    static SRangeTable ranges;
    return ranges.Ranges;
}

std::vector<STarnoAnimationRange>& entryFor(const IAnimatedMesh* mesh)
{
    auto found = table().find(mesh);
    if (found != table().end())
        return found->second;
    // The sweep cannot free this mesh, which has no entry yet. Grabbing happens only on this path,
    // so repeated calls for one mesh still hold a single reference.
    CTarnoAnimationRanges::releaseUnused();
    mesh->grab();
    return table()[mesh];
}

} // namespace

void CTarnoAnimationRanges::set(const IAnimatedMesh* mesh,
                                const std::vector<STarnoAnimationRange>& ranges)
{
    // An empty list removes the entry, so the table does not keep a mesh alive for nothing.
    if (ranges.empty())
        remove(mesh);
    else if (mesh)
        entryFor(mesh) = ranges;
}

void CTarnoAnimationRanges::add(const IAnimatedMesh* mesh, const STarnoAnimationRange& range)
{
    if (mesh)
        entryFor(mesh).push_back(range);
}

const std::vector<STarnoAnimationRange>& CTarnoAnimationRanges::get(const IAnimatedMesh* mesh)
{
    static const std::vector<STarnoAnimationRange> none;
    const auto found = table().find(mesh);
    // The reference points into the table and is valid until the mesh's entry is removed or swept
    // out.
    return found == table().end() ? none : found->second;
}

const STarnoAnimationRange* CTarnoAnimationRanges::find(const IAnimatedMesh* mesh,
                                                        const core::stringc& name)
{
    // With duplicate names the range added first wins. The pointer goes stale once the mesh's
    // ranges are changed.
    for (const STarnoAnimationRange& range : get(mesh))
        if (range.Name == name)
            return &range;
    return nullptr;
}

void CTarnoAnimationRanges::remove(const IAnimatedMesh* mesh)
{
    // Dropping depends on an entry having been erased, so an unknown or null mesh is left alone.
    if (table().erase(mesh))
        mesh->drop();
}

void CTarnoAnimationRanges::releaseUnused()
{
    for (auto entry = table().begin(); entry != table().end();)
    {
        // A count of 1 is the table's own reference, so that drop destroys the mesh.
        if (entry->first->getReferenceCount() > 1)
            ++entry;
        else
        {
            entry->first->drop();
            entry = table().erase(entry);
        }
    }
}

} // namespace scene
} // namespace irr
