#pragma once

// JSON forms of the document encodings, shared by dump, compile and the per-type codecs.
// Every form round-trips the exact bytes.

#include <irrlicht.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

class CJsonByteReader;
class CTarnoSerializer;

namespace qsdoc
{

using json = nlohmann::ordered_json;

//! Marks a node record of a described type stored without a body, which compile would
//! otherwise give a new node's body.
inline constexpr const char* NoBodyMember = "noBody";

std::string base64Encode(const std::vector<irr::u8>& bytes);
//! Throws CQsdocError at path for text that is not base64.
std::vector<irr::u8> base64Decode(const std::string& text, const std::string& path);

//! A member of an object; throws CQsdocError naming path and name when it is missing.
const json& field(const json& object, const char* name, const std::string& path);
//! A member of an object when it has it, else null; never a copy.
const json& memberOf(const json& object, const char* name);
//! The list under name ("items" of a chunk), or an empty list when there is none.
const json& listOf(const json& object, const char* name);
//! A member when it is a string, else "".
std::string stringOf(const json& object, const char* name);
//! path + "/" + name, for messages.
std::string child(const std::string& path, const std::string& name);

//! A JSON string when the bytes are UTF-8, else {"base64": ...}.
json stringToJson(const std::string& bytes);
std::string stringFromJson(const json& value, const std::string& path);
//! Raw bytes as {"base64": ...}.
json bytesToJson(const std::vector<irr::u8>& bytes);
std::vector<irr::u8> bytesFromJson(const json& value, const std::string& path);

//! A number when finite, else {"f32bits": raw bits}.
json floatToJson(irr::f32 value);
irr::f32 floatFromJson(const json& value, const std::string& path);
//! Any integer from -2^31 to 2^32 - 1, stored as its 32 bits.
irr::s32 intFromJson(const json& value, const std::string& path);
//! An integer from 0 to 255.
irr::u8 byteFromJson(const json& value, const std::string& path);
//! "0xAARRGGBB".
json colorToJson(irr::u32 argb);
irr::u32 colorFromJson(const json& value, const std::string& path);
//! true or false for 1 and 0, the number for any other stored byte.
json boolToJson(irr::u8 stored);
irr::u8 boolFromJson(const json& value, const std::string& path);
//! Four letters when printable, else the number.
json typeCodeToJson(irr::u32 code);
irr::u32 typeCodeFromJson(const json& value, const std::string& path);

//! [x, y, z] and [x, y] and [r, g, b, a] from consecutive float32 values.
json floatsToJson(CJsonByteReader& in, int count);
void writeFloats(const json& value, int count, CTarnoSerializer& out, const std::string& path);

} // namespace qsdoc
