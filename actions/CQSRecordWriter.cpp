/*
 * Writes targets and action lists into a record. The order of id and flag in each target form is
 * the format that CQSRecordReader expects.
 */
#include "actions/CQSRecordWriter.h"

#include "actions/CQSOptionalActionList.h"
#include "actions/SQSActionTarget.h"

using namespace irr;

void CQSRecordWriter::visitTarget(const c8* name, SQSActionTarget& target)
{
    Writer.writeInt32(target.NodeId);
    Writer.writeBool8(target.UseCurrentNode);
}

void CQSRecordWriter::visitTargetFlagFirst(const c8* name, SQSActionTarget& target)
{
    Writer.writeBool8(target.UseCurrentNode);
    Writer.writeInt32(target.NodeId);
}

void CQSRecordWriter::visitActionList(const c8* name, CQSOptionalActionList& list)
{
    list.write(Writer);
}
