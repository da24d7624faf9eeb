#pragma once

#include "engine/CTarnoMetaTriangleSelector.h"

namespace irr
{
namespace scene
{

//! While it lives, the world selector leaves out the node's own triangles (when the world is
//! a meta selector, which the player's always is); afterwards it ignores no node.
class CTarnoSelectorIgnoringNode
{
public:
    CTarnoSelectorIgnoringNode(ITriangleSelector* world, ISceneNode* node)
        : Meta(dynamic_cast<CTarnoMetaTriangleSelector*>(world))
    {
        if (Meta)
            Meta->setIgnoredNode(node);
    }
    ~CTarnoSelectorIgnoringNode()
    {
        if (Meta)
            Meta->setIgnoredNode(nullptr);
    }
    CTarnoSelectorIgnoringNode(const CTarnoSelectorIgnoringNode&) = delete;
    CTarnoSelectorIgnoringNode& operator=(const CTarnoSelectorIgnoringNode&) = delete;

private:
    CTarnoMetaTriangleSelector* Meta;
};

} // namespace scene
} // namespace irr
