/*
 * Converts single values between their binary form and JSON so that a dumped document can be
 * compiled back to the same bytes. Each value has a readable form, and those it cannot express,
 * such as text that is not UTF-8 or a float that is not finite, get a fallback that keeps the
 * exact bits. The functions that read JSON take the path of the value and throw a CQsdocError
 * naming it, while memberOf, listOf and stringOf return an empty result instead.
 */
#include "tools/qsdoc/QsdocJson.h"

#include "record/CTarnoSerializer.h"
#include "tools/qsdoc/CJsonByteReader.h"
#include "tools/qsdoc/CQsdocError.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace irr;

namespace qsdoc
{

namespace
{

// A character's position is its six-bit value: encoding indexes this table and decoding searches
// it.
const char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Decodes each sequence in full, because a correct pattern of lead and continuation bytes is not
// enough. For C3 A9 the lead byte gives 3 and one extra byte, and (3 << 6) | 0x29 makes 0xE9.
bool isUtf8(const std::string& text)
{
    // The smallest code that needs 1, 2 or 3 extra bytes, indexed by that number; a lower code is
    // an overlong form.
    static const u32 minimum[] = {0, 0x80, 0x800, 0x10000};
    size_t i = 0;
    while (i < text.size())
    {
        const u8 c = static_cast<u8>(text[i]);
        size_t extra;
        u32 code;
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        if ((c >> 5) == 6)
            extra = 1, code = c & 0x1F;
        else if ((c >> 4) == 14)
            extra = 2, code = c & 0x0F;
        else if ((c >> 3) == 30)
            extra = 3, code = c & 0x07;
        else
            return false;
        // i + extra is the index of the sequence's last byte, so a text cut off in the middle is
        // refused before it is read past its end.
        if (i + extra >= text.size())
            return false;
        for (size_t k = 1; k <= extra; ++k)
        {
            const u8 next = static_cast<u8>(text[i + k]);
            if ((next >> 6) != 2)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if (code < minimum[extra] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

// The root has an empty path, which would leave the message without a place, so it is shown as
// "/".
CQsdocError shapeError(const std::string& path, const std::string& message)
{
    return CQsdocError(path.empty() ? "/" : path, message);
}

} // namespace

std::string base64Encode(const std::vector<u8>& bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        // Missing bytes count as zero and their characters become "=". The two bytes 4D 61 make n
        // = 0x4D6100, whose six-bit groups 19, 22 and 4 give "TWE", followed by one "=".
        const u32 n = (bytes[i] << 16) | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                      (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += Alphabet[(n >> 18) & 63];
        out += Alphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? Alphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? Alphabet[n & 63] : '=';
    }
    return out;
}

std::vector<u8> base64Decode(const std::string& text, const std::string& path)
{
    std::vector<u8> out;
    u32 buffer = 0;
    int bits = 0;
    size_t padding = 0;
    for (char c : text)
    {
        if (c == '=')
        {
            ++padding;
            continue;
        }
        const char* at = std::strchr(Alphabet, c);
        // strchr also finds the terminating zero, so a zero character needs its own test. Any
        // letter after a "=" is refused too.
        if (c == '\0' || !at || padding > 0)
            throw shapeError(path, "not base64 text");
        buffer = (buffer << 6) | static_cast<u32>(at - Alphabet);
        bits += 6;
        if (bits >= 8)
        {
            bits -= 8;
            // Bits already written stay in the upper part of buffer and are cut off by the cast.
            // Two letters bring 12 bits: one byte goes out and 4 bits wait for the next letter.
            out.push_back(static_cast<u8>(buffer >> bits));
        }
    }
    // Padding is required: text whose length is not a multiple of four is refused, even if its
    // letters are valid.
    if (padding > 2 || (text.size() % 4) != 0)
        throw shapeError(path, "not base64 text");
    return out;
}

const json& memberOf(const json& object, const char* name)
{
    // Static, so the returned reference stays valid. An absent member thus looks like null, which
    // field reports as an error instead.
    static const json none;
    if (!object.is_object())
        return none;
    const auto found = object.find(name);
    return found == object.end() ? none : *found;
}

const json& listOf(const json& object, const char* name)
{
    static const json empty = json::array();
    const json& list = memberOf(object, name);
    return list.is_array() ? list : empty;
}

std::string stringOf(const json& object, const char* name)
{
    const json& value = memberOf(object, name);
    return value.is_string() ? value.get<std::string>() : "";
}

std::string child(const std::string& path, const std::string& name)
{
    return path + "/" + name;
}

const json& field(const json& object, const char* name, const std::string& path)
{
    if (!object.is_object())
        throw shapeError(path, "expected an object");
    const auto it = object.find(name);
    if (it == object.end())
        throw shapeError(path, std::string("missing field \"") + name + "\"");
    return *it;
}

// JSON strings must be UTF-8, so other bytes take the base64 object form, which stringFromJson
// recognises by its being an object.
json stringToJson(const std::string& bytes)
{
    if (isUtf8(bytes))
        return bytes;
    return bytesToJson(std::vector<u8>(bytes.begin(), bytes.end()));
}

std::string stringFromJson(const json& value, const std::string& path)
{
    if (value.is_string())
        return value.get<std::string>();
    if (!value.is_object())
        throw shapeError(path, "expected a string");
    const std::vector<u8> bytes = bytesFromJson(value, path);
    return std::string(bytes.begin(), bytes.end());
}

json bytesToJson(const std::vector<u8>& bytes)
{
    return json{{"base64", base64Encode(bytes)}};
}

std::vector<u8> bytesFromJson(const json& value, const std::string& path)
{
    if (!value.is_object())
        throw shapeError(path, "expected bytes as {\"base64\": ...}");
    const json& text = field(value, "base64", path);
    if (!text.is_string())
        throw shapeError(child(path, "base64"), "expected a string");
    return base64Decode(text.get<std::string>(), child(path, "base64"));
}

namespace
{

//! The shortest decimal that reads back as value, so 0.35f shows as 0.35 rather than as the
//! double nearest to it (0.3499999940395355).
double shortestDecimal(f32 value)
{
    char text[32];
    // Tries ever more digits until the text reads back as the same float. 0.35f gives "0.3" with
    // one digit, which is a different float, and "0.35" with two, which matches.
    for (int digits = 1; digits < 9; ++digits)
    {
        std::snprintf(text, sizeof(text), "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value)
            return std::strtod(text, nullptr);
    }
    // A value that needs nine digits is passed on as the double that equals it exactly.
    return static_cast<double>(value);
}

} // namespace

json floatToJson(f32 value)
{
    if (std::isfinite(value))
        return shortestDecimal(value);
    // JSON has no infinity or NaN, so the bit pattern is stored as a number; positive infinity
    // becomes 2139095040. Copying the bits also keeps a NaN's payload.
    u32 bits;
    std::memcpy(&bits, &value, 4);
    return json{{"f32bits", bits}};
}

f32 floatFromJson(const json& value, const std::string& path)
{
    if (value.is_number())
    {
        // Numbers that round to the largest float32 are taken as it; beyond, there is none.
        const double number = value.get<double>();
        // Halfway between FLT_MAX and 2 to the power 128, the point from which rounding would no
        // longer give a finite float.
        const double limit = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);
        // Written as a negation so that a NaN, for which every comparison is false, is refused as
        // well.
        if (!(std::fabs(number) < limit))
            throw shapeError(path, "outside the range of a float32");
        // Clamped before the cast, because a double slightly above FLT_MAX is outside what a float
        // can hold.
        return static_cast<f32>(std::fmax(-FLT_MAX, std::fmin(FLT_MAX, number)));
    }
    if (value.is_object() && value.contains("f32bits"))
    {
        const u32 bits = static_cast<u32>(intFromJson(value["f32bits"], child(path, "f32bits")));
        f32 result;
        std::memcpy(&result, &bits, 4);
        return result;
    }
    throw shapeError(path, "expected a number");
}

// Takes signed and unsigned 32-bit values alike, from -2147483648 to 4294967295, and keeps the
// bits: 4294967295 comes back as -1. Callers that want an unsigned value cast it back. A number
// with a fraction part, even 3.0, is refused.
s32 intFromJson(const json& value, const std::string& path)
{
    if (value.is_number_integer())
    {
        if (value.is_number_unsigned())
        {
            const u64 n = value.get<u64>();
            if (n <= 0xFFFFFFFFull)
                return static_cast<s32>(static_cast<u32>(n));
        }
        else
        {
            const s64 n = value.get<s64>();
            if (n >= -2147483648LL && n <= 0xFFFFFFFFLL)
                return static_cast<s32>(static_cast<u32>(n));
        }
    }
    throw shapeError(path, "expected a 32-bit integer");
}

u8 byteFromJson(const json& value, const std::string& path)
{
    if (value.is_number_integer() && value.get<s64>() >= 0 && value.get<s64>() <= 255)
        return static_cast<u8>(value.get<s64>());
    throw shapeError(path, "expected an integer from 0 to 255");
}

json colorToJson(u32 argb)
{
    // Exactly "0x", eight digits and the terminating zero.
    char text[11];
    std::snprintf(text, sizeof(text), "0x%08X", argb);
    return text;
}

u32 colorFromJson(const json& value, const std::string& path)
{
    if (value.is_string())
    {
        const std::string text = value.get<std::string>();
        char* end = nullptr;
        const unsigned long n = std::strtoul(text.c_str(), &end, 16);
        // strtoul alone would accept shorter text or leading spaces, so the length and the prefix
        // are checked too.
        if (text.size() == 10 && text.compare(0, 2, "0x") == 0 && end && *end == '\0' &&
            n <= 0xFFFFFFFFul)
            return static_cast<u32>(n);
        throw shapeError(path, "expected a colour \"0xAARRGGBB\"");
    }
    if (!value.is_number())
        throw shapeError(path, "expected a colour \"0xAARRGGBB\"");
    return static_cast<u32>(intFromJson(value, path));
}

json boolToJson(u8 stored)
{
    // A stored byte other than 0 or 1 stays a number, so that boolFromJson can restore it exactly
    // instead of turning it into 1.
    if (stored <= 1)
        return stored == 1;
    return stored;
}

u8 boolFromJson(const json& value, const std::string& path)
{
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (value.is_number_unsigned() && value.get<u64>() <= 255)
        return static_cast<u8>(value.get<u64>());
    throw shapeError(path, "expected true, false or a byte");
}

json typeCodeToJson(u32 code)
{
    std::string letters;
    for (int i = 0; i < 4; ++i)
    {
        // The lowest byte is the first letter, so 0x64636261 reads "abcd"; MAKE_IRR_ID in
        // typeCodeFromJson packs them in the same order. One byte outside the visible ASCII range
        // makes the whole code a number.
        const char c = static_cast<char>((code >> (8 * i)) & 0xFF);
        if (c < 0x21 || c > 0x7E)
            return code;
        letters += c;
    }
    return letters;
}

u32 typeCodeFromJson(const json& value, const std::string& path)
{
    if (value.is_string())
    {
        const std::string letters = value.get<std::string>();
        if (letters.size() != 4)
            throw shapeError(path, "expected four letters");
        return MAKE_IRR_ID(letters[0], letters[1], letters[2], letters[3]);
    }
    return static_cast<u32>(intFromJson(value, path));
}

json floatsToJson(CJsonByteReader& in, int count)
{
    json values = json::array();
    for (int i = 0; i < count; ++i)
        values.push_back(floatToJson(in.readFloat32()));
    return values;
}

// The record has no room for a count, so an array of any other length is refused before a value is
// written.
void writeFloats(const json& value, int count, CTarnoSerializer& out, const std::string& path)
{
    if (!value.is_array() || value.size() != static_cast<size_t>(count))
        throw shapeError(path, "expected an array of " + std::to_string(count) + " numbers");
    for (int i = 0; i < count; ++i)
        out.writeFloat32(floatFromJson(value[i], child(path, std::to_string(i))));
}

} // namespace qsdoc
