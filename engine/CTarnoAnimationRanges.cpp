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

} // namespace

void CTarnoAnimationRanges::set(const IAnimatedMesh* mesh,
                                const std::vector<STarnoAnimationRange>& ranges)
{
    if (ranges.empty())
        table().erase(mesh);
    else
        table()[mesh] = ranges;
}

void CTarnoAnimationRanges::add(const IAnimatedMesh* mesh, const STarnoAnimationRange& range)
{
    table()[mesh].push_back(range);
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
    table().erase(mesh);
}

} // namespace scene
} // namespace irr
