#pragma once

#include "engine/TarnoSceneGraph.h"

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! Clones a node in place for the clone action and the script API: the engine clone, then
//! fresh ids for the clone and its cloned children with every behaviour of the clone tree
//! re-pointed from the source ids to the new ones, and a copy of the source's triangle
//! selector in the scene's world selector.
class CTarnoSceneNodeCloner
{
public:
    //! The source's clone below the source's parent, fixed up, or null when the node type
    //! cannot be cloned. The parent owns the clone; its visibility is the source's.
    static ISceneNode* cloneSceneNode(ISceneNode* source, ISceneManager* sceneManager);

private:
    //! Gives clone (and, walking both child lists in parallel, each cloned child) a new id
    //! that no node of the scene has, and re-points the behaviours of clone, of each cloned
    //! parent and of topClone from the source ids to the new ones. sceneIds holds the scene's
    //! nodes by id and takes the new ones.
    static void fixUp(ISceneNode* source, ISceneNode* clone, ISceneNode* topClone,
                      TNodeIdIndex& sceneIds);
    //! A random id of at least 10 that no node of sceneIds has, or currentId when 1000 tries
    //! found none.
    static s32 freeId(s32 currentId, const TNodeIdIndex& sceneIds);
    static void replaceInBehaviours(ISceneNode* node, s32 oldId, s32 newId);
    static void copySelector(ISceneNode* source, ISceneNode* clone, ISceneManager* sceneManager);
};

} // namespace scene
} // namespace irr
