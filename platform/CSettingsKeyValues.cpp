/*
 * Keeps named settings in a list and converts them to and from a text with one value a line.
 * parse() has parseLine() decode each candidate line and collects the results through set(), so a
 * name repeated in another letter case replaces the earlier value. format() writes the same
 * grammar back. Integers are held as four little-endian bytes but written as decimal digits.
 * Comment lines and malformed lines are not kept, so formatting after a parse drops them.
 */
#include "platform/CSettingsKeyValues.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

const char* const Header = "# Quillstone settings\n";
const char* const StringWord = "string ";
const char* const Int32Word = "int32 ";

char lowerAscii(char c)
{
    // Only ASCII letters change, whatever the locale, so bytes of UTF-8 sequences pass through
    // untouched.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool equalIgnoringCase(const std::string& a, const char* b)
{
    const size_t length = std::strlen(b);
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

// Line breaks, other control bytes and the backslash are escaped so that every value is one
// line; in names the "=" that ends the name is escaped too.
void appendEscaped(std::string& out, const std::string& bytes, bool isName)
{
    for (char c : bytes)
    {
        // Where char is signed, UTF-8 bytes are negative and would pass for control bytes in the
        // comparison below.
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '\\')
            out += "\\\\";
        else if (u < 0x20 || u == 0x7f || (isName && c == '='))
        {
            // Four characters and the terminator: a line break becomes \x0A.
            char code[5];
            std::snprintf(code, sizeof(code), "\\x%02X", u);
            out += code;
        }
        else
            out += c;
    }
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = lowerAscii(c);
    return (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
}

// Decodes text[pos..end) up to an unescaped stop character (or end); false on a bad escape.
bool unescape(const std::string& text, size_t& pos, size_t end, char stop, std::string& out)
{
    // Leaves pos on the stop character or at end, which is how the caller tells the two apart.
    while (pos < end && text[pos] != stop)
    {
        if (text[pos] != '\\')
        {
            out += text[pos++];
            continue;
        }
        if (pos + 1 < end && text[pos + 1] == '\\')
        {
            out += '\\';
            pos += 2;
            continue;
        }
        // An escape takes four characters, so its last digit at pos + 3 must still lie before end.
        // An escaped "=" is added to out without being compared with stop, which lets names
        // contain one.
        if (pos + 3 >= end || text[pos + 1] != 'x')
            return false;
        const int high = hexDigit(text[pos + 2]);
        const int low = hexDigit(text[pos + 3]);
        if (high < 0 || low < 0)
            return false;
        out += static_cast<char>(high * 16 + low);
        pos += 4;
    }
    return true;
}

std::string int32Bytes(int32_t value)
{
    // Shifting the unsigned form gives the same bytes on every machine: 258 becomes 02 01 00 00.
    const uint32_t u = static_cast<uint32_t>(value);
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((u >> (8 * i)) & 0xff);
    return bytes;
}

int32_t int32FromBytes(const std::string& bytes)
{
    uint32_t u = 0;
    // Missing bytes count as zero. The cast to unsigned char keeps a byte such as 0xFF from
    // spreading its sign over the higher bits.
    for (int i = 0; i < 4 && i < static_cast<int>(bytes.size()); ++i)
        u |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return static_cast<int32_t>(u);
}

bool parseInt32(const std::string& text, int32_t& value)
{
    // The longest valid number, -2147483648, has 11 characters; the limit also keeps strtoll far
    // from overflowing.
    if (text.empty() || text.size() > 11)
        return false;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    // strtoll itself would accept a leading space or plus sign and stop quietly at trailing text.
    if (*end != '\0' || text[0] == '+' || text[0] == ' ' || parsed < INT32_MIN ||
        parsed > INT32_MAX)
        return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

// One "type name=data" line; false when it is not one.
bool parseLine(const std::string& text, size_t begin, size_t end, CSettingsKeyValues::SValue& value)
{
    size_t pos = begin;
    // The type words contain no line break, so a match cannot reach beyond this line.
    if (text.compare(pos, std::strlen(StringWord), StringWord) == 0)
    {
        value.Type = CSettingsKeyValues::EVT_STRING;
        pos += std::strlen(StringWord);
    }
    else if (text.compare(pos, std::strlen(Int32Word), Int32Word) == 0)
    {
        value.Type = CSettingsKeyValues::EVT_INT32;
        pos += std::strlen(Int32Word);
    }
    else
        return false;

    // Reaching end here means the line has no "=" after the name.
    if (!unescape(text, pos, end, '=', value.Name) || pos >= end)
        return false;
    ++pos;
    std::string data;
    // No line break lies before end, so the data is the whole rest: "string a=b=c" gives the name
    // "a" and the data "b=c".
    if (!unescape(text, pos, end, '\n', data))
        return false;
    if (value.Type == CSettingsKeyValues::EVT_STRING)
    {
        value.Data = data;
        return true;
    }
    int32_t number = 0;
    if (!parseInt32(data, number))
        return false;
    value.Data = int32Bytes(number);
    return true;
}

} // namespace

const CSettingsKeyValues::SValue* CSettingsKeyValues::find(const char* name) const
{
    // The pointer returned leads into Values, so a later set() or parse() may invalidate it.
    for (const SValue& value : Values)
        if (equalIgnoringCase(value.Name, name))
            return &value;
    return nullptr;
}

void CSettingsKeyValues::set(const char* name, EValueType type, const std::string& data)
{
    for (SValue& value : Values)
        if (equalIgnoringCase(value.Name, name))
        {
            value.Type = type;
            value.Data = data;
            return;
        }
    Values.push_back({name, type, data});
}

bool CSettingsKeyValues::parse(const std::string& text, size_t& badLine)
{
    // Collected apart and swapped in at the end, so the old content is replaced even when a bad
    // line makes the result false.
    CSettingsKeyValues parsed;
    badLine = 0;
    size_t begin = 0;
    for (size_t line = 1; begin < text.size(); ++line)
    {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos)
            end = text.size();
        // Empty lines and comments are skipped but still counted, so badLine matches the line in
        // an editor.
        if (end > begin && text[begin] != '#')
        {
            SValue value;
            if (parseLine(text, begin, end, value))
                parsed.set(value.Name.c_str(), value.Type, value.Data);
            else if (badLine == 0)
                badLine = line;
        }
        // When the last line has no line break, end is the text's size and this step ends the
        // loop.
        begin = end + 1;
    }
    Values.swap(parsed.Values);
    return badLine == 0;
}

std::string CSettingsKeyValues::format() const
{
    std::string text = Header;
    for (const SValue& value : Values)
    {
        text += value.Type == EVT_INT32 ? Int32Word : StringWord;
        appendEscaped(text, value.Name, true);
        text += '=';
        if (value.Type == EVT_INT32)
            text += std::to_string(int32FromBytes(value.Data));
        else
            appendEscaped(text, value.Data, false);
        text += '\n';
    }
    return text;
}
