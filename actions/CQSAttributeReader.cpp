/*
 * Reads targets and action lists from attributes, each only if takes accepts its name.
 */
#include "actions/CQSAttributeReader.h"

#include "actions/CQSOptionalActionList.h"
#include "actions/SQSActionTarget.h"

using namespace irr;

void CQSAttributeReader::visitTarget(const c8* name, SQSActionTarget& target)
{
    if (takes(name))
        target.deserializeAttribute(In, name, SceneManager);
}

void CQSAttributeReader::visitTargetFlagFirst(const c8* name, SQSActionTarget& target)
{
    // Attributes are found by name, so the flag's place in a record makes no difference.
    visitTarget(name, target);
}

void CQSAttributeReader::visitActionList(const c8* name, CQSOptionalActionList& list)
{
    if (takes(name))
        list.deserializeAttribute(In, name);
}
