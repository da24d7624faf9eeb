/*
 * Walks a field layout and moves each field between a record's bytes and a JSON object. The bytes
 * carry neither names nor kinds, so the layout alone tells what comes next, and both directions
 * must treat a kind alike. A new EJsonFieldKind needs a case in both switches, since a kind
 * without one would be passed over without moving the reader or writing anything.
 */
#include "tools/qsdoc/TarnoFieldLayoutJson.h"

#include "record/CTarnoSerializer.h"
#include "tools/qsdoc/CJsonByteReader.h"
#include "tools/qsdoc/CQsdocError.h"
#include "tools/qsdoc/QsdocActionLists.h"
#include "tools/qsdoc/TarnoJsonCodecs.h"

using namespace irr;

namespace qsdoc
{

// Advances the reader by the layout's fields and leaves bytes after them unread; dumpBody notices
// such a rest through atEnd.
void dumpFields(const JsonFieldLayout& layout, CJsonByteReader& in, json& out)
{
    for (const SJsonField& f : layout)
    {
        switch (f.Kind)
        {
        case EJsonFieldKind::Int32:
            out[f.Name] = in.readInt32();
            break;
        case EJsonFieldKind::Bool8:
            out[f.Name] = boolToJson(in.readUInt8());
            break;
        case EJsonFieldKind::Float32:
            out[f.Name] = floatToJson(in.readFloat32());
            break;
        case EJsonFieldKind::String:
            out[f.Name] = stringToJson(in.readString());
            break;
        case EJsonFieldKind::ActionList:
            out[f.Name] = dumpOptionalActionList(in);
            break;
        }
    }
}

void compileFields(const JsonFieldLayout& layout, const json& in, CTarnoSerializer& out,
                   const std::string& path)
{
    if (!in.is_object())
        throw CQsdocError(path, "expected an object");
    for (const SJsonField& f : layout)
    {
        // Each layout field is looked up, with no default supplied here, and members of the object
        // that the layout does not name are not looked at.
        const json& value = field(in, f.Name, path);
        const std::string at = child(path, f.Name);
        switch (f.Kind)
        {
        case EJsonFieldKind::Int32:
            out.writeInt32(intFromJson(value, at));
            break;
        case EJsonFieldKind::Bool8:
            out.writeUInt8(boolFromJson(value, at));
            break;
        case EJsonFieldKind::Float32:
            out.writeFloat32(floatFromJson(value, at));
            break;
        case EJsonFieldKind::String:
        {
            const std::string text = stringFromJson(value, at);
            // The length is the byte count and the bytes follow without a terminator, so "abc"
            // gives a 3 and three bytes, and a zero byte inside the text is kept.
            out.writeInt32(static_cast<s32>(text.size()));
            out.writeBytes(text.data(), static_cast<u32>(text.size()));
            break;
        }
        case EJsonFieldKind::ActionList:
            compileOptionalActionList(value, out, at);
            break;
        }
    }
}

} // namespace qsdoc
