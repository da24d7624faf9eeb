#include "actions/CQSRecordWriter.h"

#include "actions/CQSOptionalActionList.h"
#include "actions/SQSActionTarget.h"
#include "document/CTarnoSerializer.h"

using namespace irr;

void CQSRecordWriter::visitReserved()
{
    Writer.writeInt32(0);
}

void CQSRecordWriter::visitInt32(const c8* name, s32& value)
{
    Writer.writeInt32(value);
}

void CQSRecordWriter::visitBool8(const c8* name, bool& value)
{
    Writer.writeBool8(value);
}

void CQSRecordWriter::visitFloat32(const c8* name, f32& value)
{
    Writer.writeFloat32(value);
}

void CQSRecordWriter::visitString(const c8* name, core::stringc& value)
{
    Writer.writeString(value);
}

void CQSRecordWriter::visitVector3(const c8* name, core::vector3df& value)
{
    Writer.writeVector3(value);
}

void CQSRecordWriter::visitFileName(const c8* name, core::stringc& value)
{
    Writer.writeFileName(value);
}

void CQSRecordWriter::visitTexture(const c8* name, video::ITexture*& texture)
{
    Writer.writeTextureReference(texture);
}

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
