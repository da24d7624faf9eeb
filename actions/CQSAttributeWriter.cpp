/*
 * Writes targets and action lists as named attributes, each only while isPlain holds.
 */
#include "actions/CQSAttributeWriter.h"

#include "actions/CQSOptionalActionList.h"
#include "actions/SQSActionTarget.h"

using namespace irr;

void CQSAttributeWriter::visitTarget(const c8* name, SQSActionTarget& target)
{
    if (isPlain())
        target.serializeAttribute(Out, name, SceneManager);
}

void CQSAttributeWriter::visitTargetFlagFirst(const c8* name, SQSActionTarget& target)
{
    // Named attributes have no flag order to keep, so both kinds of target are written alike.
    visitTarget(name, target);
}

void CQSAttributeWriter::visitActionList(const c8* name, CQSOptionalActionList& list)
{
    if (isPlain())
        list.serializeAttribute(Out, name);
}
