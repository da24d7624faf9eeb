#pragma once

// Per-type JSON forms of record bodies: one table each for node type bodies (tag 10,
// keyed by node type code), behaviour bodies (tag 25, keyed by type id) and action
// bodies (keyed by action type id). A type without a row is dumped as raw bytes; adding
// a readable form for a type adds one row.

#include "tools/qsdoc/QsdocJson.h"

#include <irrlicht.h>

class CJsonByteReader;
class CTarnoSerializer;

namespace qsdoc
{

//! Converts one record body between its bytes and JSON fields.
struct SJsonBodyCodec
{
    //! Adds the body's fields to out; throws CQsdocError on bytes it cannot take.
    void (*Dump)(CJsonByteReader& in, json& out);
    //! Writes the body from the fields of in; throws CQsdocError on a bad shape.
    void (*Compile)(const json& in, CTarnoSerializer& out, const std::string& path);
};

const SJsonBodyCodec* findNodeBodyCodec(irr::u32 typeCode);
const SJsonBodyCodec* findBehaviourCodec(irr::s32 typeId);
const SJsonBodyCodec* findActionCodec(irr::s32 typeId);

//! A body as JSON: the codec's fields when the codec takes the bytes and writes them back
//! identically, else {"data": {"base64": ...}}. Nothing is ever lost.
json dumpBody(const SJsonBodyCodec* codec, const std::vector<irr::u8>& bytes);
//! Writes a body from what dumpBody produced (or a hand-written equivalent).
void compileBody(const SJsonBodyCodec* codec, const json& in, CTarnoSerializer& out,
                 const std::string& path);

} // namespace qsdoc
