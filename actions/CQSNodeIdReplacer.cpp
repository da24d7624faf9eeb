/*
 * Swaps one scene node id for another in the fields an object describes. Plain ids are compared
 * here, while targets and action lists are handed both ids and do their own replacement.
 */
#include "actions/CQSNodeIdReplacer.h"

#include "actions/CQSOptionalActionList.h"
#include "actions/SQSActionTarget.h"

using namespace irr;

void CQSNodeIdReplacer::visitNodeId(const c8* name, s32& id)
{
    if (id == OldId)
        id = NewId;
}

void CQSNodeIdReplacer::visitTarget(const c8* name, SQSActionTarget& target)
{
    target.replaceSceneNodeId(OldId, NewId);
}

void CQSNodeIdReplacer::visitTargetFlagFirst(const c8* name, SQSActionTarget& target)
{
    target.replaceSceneNodeId(OldId, NewId);
}

void CQSNodeIdReplacer::visitActionList(const c8* name, CQSOptionalActionList& list)
{
    list.replaceSceneNodeId(OldId, NewId);
}
