#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! The part of clone() every node class shares. A class's clone() resolves its arguments
//! with parentFor/managerFor, constructs the new node, calls copyCommon, copies its own
//! fields and returns handOver(newNode).
class CTarnoNodeClone
{
public:
    //! The parent a clone gets: newParent, or the source's own parent when that is null.
    static ISceneNode* parentFor(ISceneNode* source, ISceneNode* newParent)
    {
        return newParent ? newParent : source->getParent();
    }

    //! The manager a clone gets: newManager, or the source's own when that is null.
    static ISceneManager* managerFor(ISceneNode* source, ISceneManager* newManager)
    {
        return newManager ? newManager : source->getSceneManager();
    }

    //! Copies name, absolute and relative transformation, id, culling, debug-data flags,
    //! visibility and debug-object flag; clones every child below clone and every behaviour
    //! onto clone. The triangle selector is not shared.
    static void copyCommon(ISceneNode* source, ISceneNode* clone, ISceneManager* newManager);

    //! Drops the creation reference when the clone has a parent (which then holds it).
    static ISceneNode* handOver(ISceneNode* clone);
};

} // namespace scene
} // namespace irr
