/*
 * Collects values one by one into an attribute list, overwriting a previous list in place as long
 * as the types agree. Every put function asks reuses about the attribute at Index, then either
 * sets it or appends a new one, and moves Index on. Once one type differs, the writer stays in
 * appending mode until finish hands the list over.
 */
#include "scripting/CArgumentWriter.h"

namespace irr
{
namespace
{

void copyAttribute(io::IAttributes* from, s32 index, io::IAttributes* to)
{
    switch (from->getAttributeType(index))
    {
    case io::EAT_FLOAT:
        to->addFloat("", from->getAttributeAsFloat(index));
        break;
    case io::EAT_BOOL:
        to->addBool("", from->getAttributeAsBool(index));
        break;
    case io::EAT_STRING:
        to->addString("", from->getAttributeAsString(index).c_str());
        break;
    case io::EAT_VECTOR3D:
        to->addVector3d("", from->getAttributeAsVector3d(index));
        break;
    case io::EAT_USER_POINTER:
        to->addUserPointer("", from->getAttributeAsUserPointer(index));
        break;
    // Integers land here; the put functions store no type besides these six.
    default:
        to->addInt("", from->getAttributeAsInt(index));
        break;
    }
}

} // namespace

CArgumentWriter::CArgumentWriter(IrrlichtDevice* device, io::IAttributes* reuse)
    : Device(device), List(reuse), Reusing(reuse != nullptr)
{
    // In both cases the writer now holds one reference, the one finish passes on.
    if (List)
        List->grab();
    else
        List = Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
}

bool CArgumentWriter::reuses(io::E_ATTRIBUTE_TYPE type)
{
    if (!Reusing)
        return false;
    if (List->getAttributeType(s32(Index)) == type)
        return true;
    // Example: the old list holds int, float, string and the call now puts int, int. At Index 1
    // the float does not match, so the fresh list gets a copy of attribute 0 and the second int is
    // appended to it. The old list is left to its other holders.
    io::IAttributes* fresh =
        Device->getFileSystem()->createEmptyAttributes(Device->getVideoDriver());
    for (u32 i = 0; i < Index; ++i)
        copyAttribute(List, s32(i), fresh);
    List->drop();
    List = fresh;
    Reusing = false;
    return false;
}

void CArgumentWriter::putInt(s32 value)
{
    if (reuses(io::EAT_INT))
        List->setAttribute(s32(Index), value);
    else
        List->addInt("", value);
    ++Index;
}

void CArgumentWriter::putFloat(f32 value)
{
    if (reuses(io::EAT_FLOAT))
        List->setAttribute(s32(Index), value);
    else
        List->addFloat("", value);
    ++Index;
}

void CArgumentWriter::putBool(bool value)
{
    if (reuses(io::EAT_BOOL))
        List->setAttribute(s32(Index), value);
    else
        List->addBool("", value);
    ++Index;
}

void CArgumentWriter::putString(const c8* value)
{
    if (reuses(io::EAT_STRING))
        List->setAttribute(s32(Index), value);
    else
        List->addString("", value);
    ++Index;
}

void CArgumentWriter::putVector(const core::vector3df& value)
{
    if (reuses(io::EAT_VECTOR3D))
        List->setAttribute(s32(Index), value);
    else
        List->addVector3d("", value);
    ++Index;
}

void CArgumentWriter::putPointer(void* value)
{
    if (reuses(io::EAT_USER_POINTER))
        List->setAttribute(s32(Index), value);
    else
        List->addUserPointer("", value);
    ++Index;
}

io::IAttributes* CArgumentWriter::finish()
{
    // The reference moves to the caller without a grab or drop. List is null afterwards, so
    // nothing may be put after this call.
    io::IAttributes* list = List;
    List = nullptr;
    return list;
}

} // namespace irr
