/*
 * Turns the body of an animated mesh node into JSON and back, one field at a time in byte order.
 * The dump reads straight down the record and the compile writes the same sequence, so a field
 * added or moved in one has to change in the other. The flags word steers both: it decides whether
 * a blend time and a list of dummies follow in the bytes. The two functions leave the file only as
 * the pair AnimatedMeshNodeBodyCodec.
 */
#include "tools/qsdoc/TarnoAnimatedMeshJsonCodec.h"

#include "record/CTarnoSerializer.h"
#include "tools/qsdoc/CJsonByteReader.h"
#include "tools/qsdoc/CQsdocError.h"

using namespace irr;

namespace qsdoc
{

namespace
{
// Named, because the document tool's tests build all codec files as one unit.
namespace AnimatedMeshBody
{

const s32 HasBlendTime = 1;
const s32 HasDummies = 2;

void writeBool(const json& object, const char* name, CTarnoSerializer& out, const std::string& path)
{
    out.writeUInt8(boolFromJson(field(object, name, path), child(path, name)));
}

s32 readInt(const json& object, const char* name, const std::string& path)
{
    return intFromJson(field(object, name, path), child(path, name));
}

// Asks contains first, so a missing member gives the fallback, while a present one still goes
// through the same conversion as a required field.
s32 readIntOr(const json& object, const char* name, s32 fallback, const std::string& path)
{
    return object.contains(name) ? readInt(object, name, path) : fallback;
}

void dump(CJsonByteReader& in, json& out)
{
    out["box"] = floatsToJson(in, 6);
    out["readOnlyMaterials"] = boolToJson(in.readUInt8());
    out["reserved"] = in.readInt32();
    out["startFrame"] = in.readInt32();
    out["endFrame"] = in.readInt32();
    out["speed"] = floatToJson(in.readFloat32());
    out["reservedByte"] = in.readUInt8();
    out["looping"] = boolToJson(in.readUInt8());
    const s32 flags = in.readInt32();
    out["flags"] = flags;
    if (flags & HasBlendTime)
        out["blendTime"] = in.readInt32();
    out["mesh"] = stringToJson(in.readString());
    if (flags & HasDummies)
    {
        const s32 count = in.readInt32();
        // A dummy takes 8 bytes, two int32 values, so 20 bytes left allow a count of at most 2.
        // The sign is tested first because a negative count would turn into a huge size_t, and
        // checking before the loop keeps a bad count from driving it.
        if (count < 0 || static_cast<size_t>(count) > in.remaining() / 8)
            in.fail("dummy count does not fit the body");
        json dummies = json::array();
        for (s32 i = 0; i < count; ++i)
        {
            const s32 nodeId = in.readInt32();
            dummies.push_back(json{{"nodeId", nodeId}, {"joint", in.readInt32()}});
        }
        out["dummies"] = dummies;
    }
}

void compile(const json& in, CTarnoSerializer& out, const std::string& path)
{
    writeFloats(field(in, "box", path), 6, out, child(path, "box"));
    writeBool(in, "readOnlyMaterials", out, path);
    out.writeInt32(readIntOr(in, "reserved", 0, path));
    out.writeInt32(readInt(in, "startFrame", path));
    out.writeInt32(readInt(in, "endFrame", path));
    out.writeFloat32(floatFromJson(field(in, "speed", path), child(path, "speed")));
    out.writeUInt8(
        static_cast<u8>(in.contains("reservedByte") ? readInt(in, "reservedByte", path) : 0));
    writeBool(in, "looping", out, path);
    // Without "flags" the value is 1 | 2 = 3, so "blendTime" must then be given, while a missing
    // "dummies" is written as a count of 0. Bits other than these two are written as they came.
    const s32 flags = readIntOr(in, "flags", HasBlendTime | HasDummies, path);
    out.writeInt32(flags);
    if (flags & HasBlendTime)
        out.writeInt32(readInt(in, "blendTime", path));
    out.writeString(stringFromJson(field(in, "mesh", path), child(path, "mesh")).c_str());
    if (!(flags & HasDummies))
        return;
    const json dummies = in.contains("dummies") ? in["dummies"] : json::array();
    if (!dummies.is_array())
        throw CQsdocError(child(path, "dummies"), "expected an array of {nodeId, joint}");
    out.writeInt32(static_cast<s32>(dummies.size()));
    for (size_t i = 0; i < dummies.size(); ++i)
    {
        const std::string at = child(child(path, "dummies"), std::to_string(i));
        out.writeInt32(readInt(dummies[i], "nodeId", at));
        out.writeInt32(readInt(dummies[i], "joint", at));
    }
}

} // namespace AnimatedMeshBody
} // namespace

const SJsonBodyCodec AnimatedMeshNodeBodyCodec = {AnimatedMeshBody::dump,
                                                  AnimatedMeshBody::compile};

} // namespace qsdoc
