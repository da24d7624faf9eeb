#include "actions/CQSRecordReader.h"

#include "actions/CQSOptionalActionList.h"
#include "actions/SQSActionTarget.h"
#include "document/CTarnoDeserializer.h"

using namespace irr;

void CQSRecordReader::visitReserved()
{
    Reader.readInt32();
}

void CQSRecordReader::visitInt32(const c8* name, s32& value)
{
    value = Reader.readInt32();
}

void CQSRecordReader::visitBool8(const c8* name, bool& value)
{
    value = Reader.readBool8();
}

void CQSRecordReader::visitFloat32(const c8* name, f32& value)
{
    value = Reader.readFloat32();
}

void CQSRecordReader::visitString(const c8* name, core::stringc& value)
{
    Reader.readString(value);
}

void CQSRecordReader::visitVector3(const c8* name, core::vector3df& value)
{
    value = Reader.readVector3();
}

void CQSRecordReader::visitFileName(const c8* name, core::stringc& value)
{
    value = Reader.readFileName();
}

void CQSRecordReader::visitTexture(const c8* name, video::ITexture*& texture)
{
    video::ITexture* read = Reader.readTextureReference();
    if (read)
        read->grab();
    if (texture)
        texture->drop();
    texture = read;
}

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
