#pragma once

#include <irrlicht.h>

#include <vector>

namespace irr
{
namespace scene
{

//! A selector equivalent to source but bound to clone: source's triangles in its node's own
//! coordinates, placed by clone's transformation (a meta selector is copied part by part).
//! Null when source is null. The caller owns the reference.
ITriangleSelector* createTriangleSelectorCopy(ITriangleSelector* source, ISceneNode* clone);

//! Takes the triangle selectors of the nodes and of the nodes below them out of meta as
//! removing each in turn would, but in one pass over meta's parts when meta is ours: many
//! nodes leaving a big scene do not look through all the parts once per node. The number
//! taken out.
u32 removeSubtreeSelectors(IMetaTriangleSelector* meta, const std::vector<ISceneNode*>& nodes);

} // namespace scene
} // namespace irr
