#pragma once

// Record bodies made of plain fields in a fixed order (numbers, flags, strings, reserved
// words and optional action lists) as JSON objects with one member per field. A layout
// names the fields once; dump and compile both follow it.

#include "tools/qsdoc/TarnoJsonCodecs.h"

#include <vector>

class CJsonByteReader;
class CTarnoSerializer;

namespace qsdoc
{

//! How one field is stored.
enum class EJsonFieldKind
{
    Int32,
    Bool8,
    Float32,
    String,
    //! An int32 presence flag, then an action list record when it is 1: JSON null or the
    //! list's array (QsdocActionLists.h).
    ActionList
};

struct SJsonField
{
    EJsonFieldKind Kind;
    const char* Name;
};

using JsonFieldLayout = std::vector<SJsonField>;

//! Reads the fields of the layout into out.
void dumpFields(const JsonFieldLayout& layout, CJsonByteReader& in, json& out);
//! Writes the fields of the layout from in.
void compileFields(const JsonFieldLayout& layout, const json& in, CTarnoSerializer& out,
                   const std::string& path);

//! A codec for the bodies of one layout.
template <const JsonFieldLayout& Layout> constexpr SJsonBodyCodec layoutCodec()
{
    return {[](CJsonByteReader& in, json& out) { dumpFields(Layout, in, out); },
            [](const json& in, CTarnoSerializer& out, const std::string& path)
            { compileFields(Layout, in, out, path); }};
}

} // namespace qsdoc
