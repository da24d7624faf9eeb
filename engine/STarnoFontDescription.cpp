#include "engine/STarnoFontDescription.h"

#include <cstdlib>

using namespace irr;

namespace
{

const c8* const Blanks = " \t\r\n";
const c8* const Prefix = "#fnt_";
const u32 PrefixLength = 5;
//! Far beyond any size whose glyphs fit into a font image.
const s32 MaxSize = 1000000;

} // namespace

core::stringc STarnoFontDescription::trim(const core::stringc& text)
{
    core::stringc trimmed = text;
    trimmed.trim(Blanks);
    return trimmed;
}

bool STarnoFontDescription::parse(const core::stringc& text, STarnoFontDescription& description)
{
    core::stringc body = trim(text);
    if (body.findFirst(';') < 0)
        return false;
    if (body.equalsn(Prefix, PrefixLength))
        body = body.subString(PrefixLength, body.size() - PrefixLength);

    // Split by hand: the engine's split drops empty fields between two separators.
    core::array<core::stringc> fields;
    s32 start = 0;
    for (s32 end = body.findFirst(';');; end = body.findNext(';', start))
    {
        const s32 stop = end < 0 ? s32(body.size()) : end;
        fields.push_back(body.subString(u32(start), u32(stop - start)).trim(Blanks));
        if (end < 0)
            break;
        start = end + 1;
    }
    const auto field = [&fields](u32 index)
    { return index < fields.size() ? fields[index] : core::stringc(); };

    STarnoFontDescription parsed;
    // Clamped first: a double beyond the int range has no defined conversion.
    const f64 points = std::strtod(field(0).c_str(), nullptr);
    parsed.Size = s32(core::clamp(points, -f64(MaxSize), f64(MaxSize)));
    parsed.Face = field(2);
    parsed.Italic = field(3).equals_ignore_case("italic");
    parsed.Bold = field(4).equals_ignore_case("bold");
    parsed.Flag = field(5).equals_ignore_case("true");
    description = parsed;
    return true;
}
