/*
 * Copies triangle selectors for cloned nodes and takes the selectors of whole subtrees out of a
 * meta selector. Copying recurses through meta selectors down to plain ones, whose triangles are
 * read out and bound to the clone. Removal first counts how often each selector occurs, then
 * removes it that many times.
 */
#include "engine/TarnoTriangleSelectors.h"

#include "engine/CTarnoMetaTriangleSelector.h"
#include "engine/CTarnoTriangleSelector.h"

#include <unordered_map>
#include <utility>

namespace irr
{
namespace scene
{

namespace
{

ITriangleSelector* copyPart(ITriangleSelector* source, ISceneNode* clone)
{
    core::array<core::triangle3df> triangles;
    triangles.set_used(static_cast<u32>(core::max_(source->getTriangleCount(), 0)));
    // Starts as the identity, so triangles of a selector without a node are taken as they come.
    // Otherwise the inverse cancels the node's absolute transformation.
    core::matrix4 toLocal;
    if (ISceneNode* node = source->getSceneNodeForTriangle(0))
        node->getAbsoluteTransformation().getInverse(toLocal);
    s32 count = 0;
    source->getTriangles(triangles.pointer(), static_cast<s32>(triangles.size()), count, &toLocal);
    // Cuts the array to the triangles actually delivered, which may be fewer than were reserved.
    triangles.set_used(static_cast<u32>(count));
    return new CTarnoTriangleSelector(clone, triangles);
}

void countSelectors(ISceneNode* node, std::unordered_map<ITriangleSelector*, u32>& counts)
{
    if (ITriangleSelector* selector = node->getTriangleSelector())
        ++counts[selector];
    for (ISceneNode* child : node->getChildren())
        countSelectors(child, counts);
}

} // namespace

ITriangleSelector* createTriangleSelectorCopy(ITriangleSelector* source, ISceneNode* clone)
{
    if (!source)
        return nullptr;
    IMetaTriangleSelector* meta = dynamic_cast<IMetaTriangleSelector*>(source);
    if (!meta)
        return copyPart(source, clone);
    CTarnoMetaTriangleSelector* copy = new CTarnoMetaTriangleSelector;
    for (u32 i = 0; i < meta->getSelectorCount(); ++i)
    {
        ITriangleSelector* part = createTriangleSelectorCopy(meta->getSelector(i), clone);
        copy->addTriangleSelector(part);
        // The copy is null only where the meta selector returned a null part.
        if (part)
            part->drop();
    }
    return copy;
}

u32 removeSubtreeSelectors(IMetaTriangleSelector* meta, const std::vector<ISceneNode*>& nodes)
{
    if (!meta)
        return 0;
    // A selector shared by two nodes counts 2, as does one whose node is both listed and below
    // another listed node.
    std::unordered_map<ITriangleSelector*, u32> counts;
    for (ISceneNode* node : nodes)
        if (node)
            countSelectors(node, counts);
    if (counts.empty())
        return 0;
    if (auto* ours = dynamic_cast<CTarnoMetaTriangleSelector*>(meta))
        return ours->removeTriangleSelectors(std::move(counts));
    // Other implementations offer only single removals, and only successful ones are added up.
    u32 removed = 0;
    for (const auto& [selector, count] : counts)
        for (u32 i = 0; i < count; ++i)
            removed += meta->removeTriangleSelector(selector) ? 1 : 0;
    return removed;
}

} // namespace scene
} // namespace irr
