#include "engine/CTarnoAnimationRanges.h"

#include <unordered_map>

namespace irr
{
namespace scene
{

namespace
{

std::unordered_map<const IAnimatedMesh*, std::vector<STarnoAnimationRange>>& table()
{
    static std::unordered_map<const IAnimatedMesh*, std::vector<STarnoAnimationRange>> ranges;
    return ranges;
}

// Releases the meshes that only the table still holds.
void pruneUnusedMeshes()
{
    for (auto entry = table().begin(); entry != table().end();)
    {
        if (entry->first->getReferenceCount() > 1)
            ++entry;
        else
        {
            entry->first->drop();
            entry = table().erase(entry);
        }
    }
}

// The table holds a reference to every mesh it has ranges for, so no other mesh can come
// to live at that address and inherit them; meshes nobody else holds are let go here.
std::vector<STarnoAnimationRange>& entryFor(const IAnimatedMesh* mesh)
{
    auto found = table().find(mesh);
    if (found != table().end())
        return found->second;
    pruneUnusedMeshes();
    mesh->grab();
    return table()[mesh];
}

} // namespace

void CTarnoAnimationRanges::set(const IAnimatedMesh* mesh,
                                const std::vector<STarnoAnimationRange>& ranges)
{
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
    return found == table().end() ? none : found->second;
}

const STarnoAnimationRange* CTarnoAnimationRanges::find(const IAnimatedMesh* mesh,
                                                        const core::stringc& name)
{
    for (const STarnoAnimationRange& range : get(mesh))
        if (range.Name == name)
            return &range;
    return nullptr;
}

void CTarnoAnimationRanges::remove(const IAnimatedMesh* mesh)
{
    if (table().erase(mesh))
        mesh->drop();
}

} // namespace scene
} // namespace irr
