/*
 * Copies a node with its children, then repairs what a plain copy leaves tied to the source: ids,
 * the behaviours that refer to them, and the triangle selector. cloneSceneNode builds one index of
 * the scene's ids and passes it down the recursive fixUp. The selector comes last and is copied
 * for the top clone, not for its children.
 */
#include "engine/CTarnoSceneNodeCloner.h"

#include "engine/CTarnoSceneManager.h"
#include "engine/ITarnoAnimatorExtras.h"
#include "engine/ITarnoNodeHooks.h"
#include "engine/VantorServices.h"
#include "engine/TarnoTriangleSelectors.h"

#include <cstdlib>

namespace irr
{
namespace scene
{

namespace
{
const s32 IdTries = 1000;
//! Ids below this are kept for nodes an author cannot name through attributes.
const s32 LowestCloneId = 10;
} // namespace

ISceneNode* CTarnoSceneNodeCloner::cloneSceneNode(ISceneNode* source, ISceneManager* sceneManager)
{
    if (!source || !sceneManager)
        return nullptr;
    ISceneNode* clone = source->clone();
    if (!clone)
        return nullptr;
    // One walk of the scene for all the new ids, instead of one for each try.
    TNodeIdIndex sceneIds = indexNodesById(sceneManager->getRootSceneNode());
    fixUp(source, clone, clone, sceneIds);
    copySelector(source, clone, sceneManager);
    return clone;
}

void CTarnoSceneNodeCloner::fixUp(ISceneNode* source, ISceneNode* clone, ISceneNode* topClone,
                                  TNodeIdIndex& sceneIds)
{
    clone->setID(freeId(clone->getID(), sceneIds));
    // Recorded at once, so that a later child in this walk cannot be given the same id.
    sceneIds.emplace(clone->getID(), clone);
    // Copied behaviours can still name the source: if node 12 was cloned as 500, their 12 becomes
    // 500.
    replaceInBehaviours(clone, source->getID(), clone->getID());

    const ISceneNodeList& sourceChildren = source->getChildren();
    const ISceneNodeList& cloneChildren = clone->getChildren();
    auto sourceChild = sourceChildren.begin();
    auto cloneChild = cloneChildren.begin();
    for (; sourceChild != sourceChildren.end() && cloneChild != cloneChildren.end();
         ++sourceChild, ++cloneChild)
    {
        // Children are paired by position, so after a type mismatch the pairs can't be relied on;
        // the remaining clones keep the ids they came with.
        if ((*sourceChild)->getType() != (*cloneChild)->getType())
            break;
        // Must run before the replacements below, which read the child's new id.
        fixUp(*sourceChild, *cloneChild, topClone, sceneIds);
        if (ITarnoNodeHooks* hooks = dynamic_cast<ITarnoNodeHooks*>(clone))
            hooks->onChildCloned(*sourceChild, *cloneChild);
        replaceInBehaviours(clone, (*sourceChild)->getID(), (*cloneChild)->getID());
        // Lets behaviours on the top clone follow deeper nodes too; when clone is the top, the
        // line above has already done it.
        if (topClone != clone)
            replaceInBehaviours(topClone, (*sourceChild)->getID(), (*cloneChild)->getID());
    }
}

s32 CTarnoSceneNodeCloner::freeId(s32 currentId, const TNodeIdIndex& sceneIds)
{
    IRandomizer* randomizer = vantor::VantorServices::getSharedRandomizer();
    if (!randomizer)
        return currentId;
    for (s32 i = 0; i < IdTries; ++i)
    {
        s32 id = std::abs(randomizer->rand());
        // Moves 0 to 9 up to 10 to 19, for example 7 to 17.
        if (id < LowestCloneId)
            id += LowestCloneId;
        if (!sceneIds.count(id))
            return id;
    }
    return currentId;
}

void CTarnoSceneNodeCloner::replaceInBehaviours(ISceneNode* node, s32 oldId, s32 newId)
{
    // Equal when freeId had to fall back to the current id.
    if (oldId == newId)
        return;
    for (ISceneNodeAnimator* behaviour : node->getAnimators())
        if (ITarnoAnimatorExtras* extras = dynamic_cast<ITarnoAnimatorExtras*>(behaviour))
            extras->replaceSceneNodeId(oldId, newId);
}

void CTarnoSceneNodeCloner::copySelector(ISceneNode* source, ISceneNode* clone,
                                         ISceneManager* sceneManager)
{
    ITriangleSelector* copy = createTriangleSelectorCopy(source->getTriangleSelector(), clone);
    if (!copy)
        return;
    clone->setTriangleSelector(copy);
    if (CTarnoSceneManager* manager = CTarnoSceneManager::from(sceneManager))
        if (IMetaTriangleSelector* world = manager->getWorldCollisionSelector())
            world->addTriangleSelector(copy);
    // The node holds its own reference by now, so the creating one is released.
    copy->drop();
}

} // namespace scene
} // namespace irr
