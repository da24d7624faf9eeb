#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! A selector equivalent to source but bound to clone: source's triangles in its node's own
//! coordinates, placed by clone's transformation (a meta selector is copied part by part).
//! Null when source is null. The caller owns the reference.
ITriangleSelector* createTriangleSelectorCopy(ITriangleSelector* source, ISceneNode* clone);

} // namespace scene
} // namespace irr
