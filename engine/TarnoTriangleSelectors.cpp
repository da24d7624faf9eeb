#include "engine/TarnoTriangleSelectors.h"

#include "engine/CTarnoMetaTriangleSelector.h"
#include "engine/CTarnoTriangleSelector.h"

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
    core::matrix4 toLocal;
    if (ISceneNode* node = source->getSceneNodeForTriangle(0))
        node->getAbsoluteTransformation().getInverse(toLocal);
    s32 count = 0;
    source->getTriangles(triangles.pointer(), static_cast<s32>(triangles.size()), count, &toLocal);
    triangles.set_used(static_cast<u32>(count));
    return new CTarnoTriangleSelector(clone, triangles);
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
        if (part)
            part->drop();
    }
    return copy;
}

} // namespace scene
} // namespace irr
