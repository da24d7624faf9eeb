/*
 * Converts action lists between nested chunks and JSON arrays, in both directions. Each action
 * chunk starts with a 32-bit type id, which picks the codec for the rest of its body. The dump and
 * compile functions mirror each other, so a change to the layout on one side needs the same change
 * on the other.
 */
#include "tools/qsdoc/QsdocActionLists.h"

#include "record/CTarnoSerializer.h"
#include "record/ETarnoChunkTag.h"
#include "tools/qsdoc/CJsonByteReader.h"
#include "tools/qsdoc/CQsdocError.h"
#include "tools/qsdoc/TarnoJsonCodecs.h"

using namespace irr;

namespace qsdoc
{

namespace
{

const char* const TypeIdKey = "typeId";

json dumpAction(CJsonByteReader& in)
{
    size_t bodyEnd = 0;
    if (in.readChunkHeader(bodyEnd) != TAG_ACTION)
        in.fail("an action list holds a chunk other than an action");
    CJsonByteReader body = in.body(bodyEnd);
    const s32 typeId = body.readInt32();
    json entry = {{TypeIdKey, typeId}};
    // The id has to be read first: it selects the codec, and what remains of the body is that
    // codec's input.
    entry.update(dumpBody(findActionCodec(typeId), body.readRest()));
    return entry;
}

} // namespace

json dumpActionList(CJsonByteReader& in)
{
    size_t bodyEnd = 0;
    if (in.readChunkHeader(bodyEnd) != TAG_ACTION_LIST)
        in.fail("expected an action list chunk");
    CJsonByteReader body = in.body(bodyEnd);
    json list = json::array();
    while (!body.atEnd())
        list.push_back(dumpAction(body));
    return list;
}

void compileActionList(const json& list, CTarnoSerializer& out, const std::string& path)
{
    if (!list.is_array())
        throw CQsdocError(path, "expected an array of actions");
    out.beginChunk(TAG_ACTION_LIST);
    for (size_t i = 0; i < list.size(); ++i)
    {
        // Errors name the entry by its index, so the third action under "/x" is reported as
        // "/x/2".
        const std::string entryPath = child(path, std::to_string(i));
        const json& entry = list[i];
        if (!entry.is_object())
            throw CQsdocError(entryPath, "expected an action object");
        const s32 typeId = intFromJson(field(entry, TypeIdKey, entryPath), entryPath);
        out.beginChunk(TAG_ACTION);
        out.writeInt32(typeId);
        compileBody(findActionCodec(typeId), entry, out, entryPath);
        out.endChunk();
    }
    out.endChunk();
}

json dumpOptionalActionList(CJsonByteReader& in)
{
    const s32 present = in.readInt32();
    // Null stands for no list at all, unlike an empty array, which compiles to flag 1 and a list
    // chunk without actions.
    if (present == 0)
        return nullptr;
    if (present != 1)
        in.fail("an action list presence flag other than 0 or 1");
    return dumpActionList(in);
}

void compileOptionalActionList(const json& value, CTarnoSerializer& out, const std::string& path)
{
    if (value.is_null())
    {
        out.writeInt32(0);
        return;
    }
    out.writeInt32(1);
    compileActionList(value, out, path);
}

} // namespace qsdoc
