/*
 * Presents a list of triangle selectors as a single selector. The three triangle queries go
 * through one template, which lets the parts fill the caller's array in turn and records where
 * each part's output ended. The node lookup reads that record, so it must follow the query whose
 * indices it is given, before another query or a removal replaces or clears it. The list holds one
 * reference for each entry, while the record holds plain pointers.
 */
#include "engine/CTarnoMetaTriangleSelector.h"

#include <algorithm>

namespace irr
{
namespace scene
{

CTarnoMetaTriangleSelector::~CTarnoMetaTriangleSelector()
{
    removeAllTriangleSelectors();
}

bool CTarnoMetaTriangleSelector::isIgnored(const ITriangleSelector* part) const
{
    // The node of triangle 0 decides for the whole part.
    return IgnoredNode && part->getSceneNodeForTriangle(0) == IgnoredNode;
}

s32 CTarnoMetaTriangleSelector::getTriangleCount() const
{
    s32 count = 0;
    for (const ITriangleSelector* part : Parts)
    {
        if (!isIgnored(part))
            count += part->getTriangleCount();
    }
    return count;
}

template <typename Query>
void CTarnoMetaTriangleSelector::collect(core::triangle3df* triangles, s32 arraySize,
                                         s32& outTriangleCount, Query query) const
{
    // Cleared even when no part gets queried, so indices from an earlier query cannot be looked up
    // by mistake.
    LastQuery.clear();
    s32 written = 0;
    for (ITriangleSelector* part : Parts)
    {
        if (written >= arraySize)
            break;
        if (isIgnored(part))
            continue;
        s32 partCount = 0;
        // Each part sees only the room left. With arraySize 10, a first part writing 4 leaves the
        // second 6 places starting at index 4; if that writes 3, the recorded ends are 4 and 7.
        query(part, triangles + written, arraySize - written, partCount);
        written += partCount;
        LastQuery.push_back({part, written});
    }
    outTriangleCount = written;
}

void CTarnoMetaTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                              s32& outTriangleCount,
                                              const core::matrix4* transform) const
{
    collect(triangles, arraySize, outTriangleCount,
            [transform](ITriangleSelector* part, core::triangle3df* out, s32 size, s32& count)
            { part->getTriangles(out, size, count, transform); });
}

void CTarnoMetaTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                              s32& outTriangleCount, const core::aabbox3d<f32>& box,
                                              const core::matrix4* transform) const
{
    collect(triangles, arraySize, outTriangleCount,
            [&box, transform](ITriangleSelector* part, core::triangle3df* out, s32 size, s32& count)
            { part->getTriangles(out, size, count, box, transform); });
}

void CTarnoMetaTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize,
                                              s32& outTriangleCount, const core::line3d<f32>& line,
                                              const core::matrix4* transform) const
{
    collect(
        triangles, arraySize, outTriangleCount,
        [&line, transform](ITriangleSelector* part, core::triangle3df* out, s32 size, s32& count)
        { part->getTriangles(out, size, count, line, transform); });
}

ISceneNode* CTarnoMetaTriangleSelector::getSceneNodeForTriangle(u32 triangleIndex) const
{
    // The parts of a box or line query return subsets, so only the last query knows which
    // part wrote which triangle.
    for (const SRange& range : LastQuery)
    {
        // Ends ascend, so the first one above the index names the writer: with ends 4 and 7, index
        // 5 belongs to the second part. A part that wrote nothing repeats the previous end and is
        // never chosen.
        if (static_cast<s32>(triangleIndex) < range.End)
            return range.Part->getSceneNodeForTriangle(0);
    }
    return nullptr;
}

u32 CTarnoMetaTriangleSelector::getSelectorCount() const
{
    return static_cast<u32>(Parts.size());
}

ITriangleSelector* CTarnoMetaTriangleSelector::getSelector(u32 index)
{
    return index < Parts.size() ? Parts[index] : nullptr;
}

const ITriangleSelector* CTarnoMetaTriangleSelector::getSelector(u32 index) const
{
    return index < Parts.size() ? Parts[index] : nullptr;
}

void CTarnoMetaTriangleSelector::addTriangleSelector(ITriangleSelector* toAdd)
{
    if (!toAdd)
        return;
    // The same selector may be added twice; it is then queried twice and holds two references, one
    // for each entry.
    toAdd->grab();
    Parts.push_back(toAdd);
}

bool CTarnoMetaTriangleSelector::removeTriangleSelector(ITriangleSelector* toRemove)
{
    auto found = std::find(Parts.begin(), Parts.end(), toRemove);
    if (found == Parts.end())
        return false;
    Parts.erase(found);
    // The ranges do not keep their parts alive, so they must go before the drop below, which may
    // delete the selector.
    LastQuery.clear();
    toRemove->drop();
    return true;
}

u32 CTarnoMetaTriangleSelector::removeTriangleSelectors(
    std::unordered_map<ITriangleSelector*, u32> counts)
{
    std::vector<ITriangleSelector*> removed;
    // Kept parts are moved forward over the removed ones, preserving their order. For parts A, B,
    // A, C and a count of 1 for A, the first A goes and B, A, C remain.
    auto keep = Parts.begin();
    for (ITriangleSelector* part : Parts)
    {
        auto counted = counts.find(part);
        if (counted != counts.end() && counted->second > 0)
        {
            --counted->second;
            removed.push_back(part);
        }
        else
            *keep++ = part;
    }
    Parts.erase(keep, Parts.end());
    if (!removed.empty())
        LastQuery.clear();
    // Dropped only once neither the list nor the ranges mention them, as a drop may delete the
    // part.
    for (ITriangleSelector* part : removed)
        part->drop();
    return static_cast<u32>(removed.size());
}

void CTarnoMetaTriangleSelector::removeAllTriangleSelectors()
{
    for (ITriangleSelector* part : Parts)
        part->drop();
    Parts.clear();
    LastQuery.clear();
}

} // namespace scene
} // namespace irr
