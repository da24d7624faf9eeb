/*
 * Reads targets and action lists from a record. The two target forms hold the same values in
 * opposite order, and each must match its counterpart in CQSRecordWriter.
 */
#include "actions/CQSRecordReader.h"

#include "actions/CQSOptionalActionList.h"
#include "actions/SQSActionTarget.h"

using namespace irr;

void CQSRecordReader::visitTarget(const c8* name, SQSActionTarget& target)
{
    target.NodeId = Reader.readInt32();
    target.UseCurrentNode = Reader.readBool8();
}

void CQSRecordReader::visitTargetFlagFirst(const c8* name, SQSActionTarget& target)
{
    target.UseCurrentNode = Reader.readBool8();
    target.NodeId = Reader.readInt32();
}

void CQSRecordReader::visitActionList(const c8* name, CQSOptionalActionList& list)
{
    list.read(Reader);
}
