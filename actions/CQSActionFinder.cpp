/*
 * Keeps the first match; lists visited after it are not searched.
 */
#include "actions/CQSActionFinder.h"

#include "actions/CQSOptionalActionList.h"

void CQSActionFinder::visitActionList(const irr::c8* name, CQSOptionalActionList& list)
{
    if (!Found)
        Found = list.findActionOfType(ActionType);
}
