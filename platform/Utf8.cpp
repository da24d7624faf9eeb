/*
 * Converts between UTF-8 and wide strings that hold one code point per wchar_t. Both directions
 * read up to the terminating zero, turn null into an empty string and put U+FFFD in place of
 * surrogates and values above 0x10FFFF.
 */
#include "platform/Utf8.h"

namespace irr
{
namespace platform
{

core::stringw decodeUtf8(const c8* text)
{
    core::stringw result;
    if (!text)
        return result;
    const u8* p = reinterpret_cast<const u8*>(text);
    while (*p)
    {
        u32 code = *p;
        // Counts the continuation bytes that the lead byte announces. 0x80 to 0xC1 cannot start a
        // character: they are continuation bytes or leads that only overlong forms use.
        int extra = code < 0x80                   ? 0
                    : code >= 0xF0 && code < 0xF8 ? 3
                    : code >= 0xE0                ? 2
                    : code >= 0xC2 && code < 0xE0 ? 1
                                                  : -1;
        ++p;
        if (extra < 0)
        {
            result.append(wchar_t(0xFFFD));
            continue;
        }
        code &= extra == 0 ? 0x7F : (0x3F >> extra);
        int i = 0;
        // A byte that is no continuation stays unread and starts the next character, so a cut-off
        // sequence never runs past the terminator.
        for (; i < extra && (*p & 0xC0) == 0x80; ++i, ++p)
            code = (code << 6) | (*p & 0x3F);
        const bool overlong = (extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000);
        if (i < extra || overlong || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
            code = 0xFFFD;
        result.append(wchar_t(code));
    }
    return result;
}

core::stringc encodeUtf8(const wchar_t* text)
{
    core::stringc result;
    if (!text)
        return result;
    for (; *text; ++text)
    {
        u32 code = u32(*text);
        if (code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
            code = 0xFFFD;
        if (code < 0x80)
            result.append(c8(code));
        else
        {
            const int extra = code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
            static const u8 lead[] = {0, 0xC0, 0xE0, 0xF0};
            // U+20AC has extra 2: the lead is 0xE0 | 0x2 = 0xE2, then follow 0x82 and 0xAC.
            result.append(c8(lead[extra] | (code >> (6 * extra))));
            for (int i = extra - 1; i >= 0; --i)
                result.append(c8(0x80 | ((code >> (6 * i)) & 0x3F)));
        }
    }
    return result;
}

} // namespace platform
} // namespace irr
