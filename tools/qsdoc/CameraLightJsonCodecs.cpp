/*
 * Converts the light node body between its binary record and JSON, one function for each
 * direction. The record holds bare values without names, so dumpLight and compileLight must handle
 * the same fields in the same order and with the same widths. The small write helpers look a field
 * up by name and pass its JSON path along, so that errors can say where they arose.
 */
#include "tools/qsdoc/CameraLightJsonCodecs.h"

#include "record/CTarnoSerializer.h"
#include "tools/qsdoc/CJsonByteReader.h"
#include "tools/qsdoc/CQsdocError.h"

using namespace irr;

namespace qsdoc
{

namespace
{

// The position in this list is the stored value, so the order must not change, and LightTypeCount
// has to match its length.
const char* const LightTypeNames[] = {"point", "spot", "directional"};
const s32 LightTypeCount = 3;

// Minimum x, y, z, then maximum.
json boxToJson(CJsonByteReader& in)
{
    return floatsToJson(in, 6);
}

void writeBox(const json& in, CTarnoSerializer& out, const std::string& path)
{
    writeFloats(field(in, "box", path), 6, out, child(path, "box"));
}

void writeFloat(const json& in, const char* name, CTarnoSerializer& out, const std::string& path)
{
    out.writeFloat32(floatFromJson(field(in, name, path), child(path, name)));
}

void writeVector(const json& in, const char* name, int count, CTarnoSerializer& out,
                 const std::string& path)
{
    writeFloats(field(in, name, path), count, out, child(path, name));
}

void writeBool(const json& in, const char* name, CTarnoSerializer& out, const std::string& path)
{
    out.writeUInt8(boolFromJson(field(in, name, path), child(path, name)));
}

// A known light type by name, any other stored value as its number.
json lightTypeToJson(s32 type)
{
    // Both bounds matter, as the value comes straight from the file: 1 gives "spot", while 3 or -1
    // stays a number and survives a round trip.
    if (type >= 0 && type < LightTypeCount)
        return LightTypeNames[type];
    return type;
}

s32 lightTypeFromJson(const json& value, const std::string& path)
{
    // Numbers are taken without a range check, so that unknown types written by lightTypeToJson
    // can be compiled back.
    if (!value.is_string())
        return intFromJson(value, path);
    for (s32 i = 0; i < LightTypeCount; ++i)
        if (value.get<std::string>() == LightTypeNames[i])
            return i;
    throw CQsdocError(path, "expected \"point\", \"spot\", \"directional\" or a number");
}

void dumpLight(CJsonByteReader& in, json& out)
{
    // Reading moves the reader forward, so these statements cannot be reordered, whatever order
    // the JSON shows its members in.
    out["box"] = boxToJson(in);
    out["lightType"] = lightTypeToJson(in.readInt32());
    out["diffuse"] = floatsToJson(in, 4);
    out["specular"] = floatsToJson(in, 4);
    out["castShadows"] = boolToJson(in.readUInt8());
    out["direction"] = floatsToJson(in, 3);
    out["radius"] = floatToJson(in.readFloat32());
}

void compileLight(const json& in, CTarnoSerializer& out, const std::string& path)
{
    writeBox(in, out, path);
    out.writeInt32(lightTypeFromJson(field(in, "lightType", path), child(path, "lightType")));
    writeVector(in, "diffuse", 4, out, path);
    writeVector(in, "specular", 4, out, path);
    writeBool(in, "castShadows", out, path);
    writeVector(in, "direction", 3, out, path);
    writeFloat(in, "radius", out, path);
}

} // namespace

// The dump function comes first and the compile function second.
const SJsonBodyCodec LightBodyCodec = {dumpLight, compileLight};

} // namespace qsdoc
