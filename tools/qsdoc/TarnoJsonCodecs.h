#pragma once

// JSON forms of record bodies: node type bodies (tag 10, keyed by node type code),
// behaviour bodies (tag 25, keyed by type id) and action bodies (keyed by action type id).
// A type whose class describes its fields takes its form from that description
// (QsdocRecordJson.h); the few bodies that cannot be described have a row of their own.
// Any other type is dumped as raw bytes.

#include "tools/qsdoc/QsdocJson.h"

#include <irrlicht.h>

#include <functional>

class CJsonByteReader;
class CTarnoSerializer;

namespace qsdoc
{

//! Converts one record body between its bytes and JSON fields.
struct SJsonBodyCodec
{
    //! Adds the body's fields to out; throws CQsdocError on bytes it cannot take.
    std::function<void(CJsonByteReader& in, json& out)> Dump;
    //! Writes the body from the fields of in; throws CQsdocError on a bad shape.
    std::function<void(const json& in, CTarnoSerializer& out, const std::string& path)> Compile;
};

//! The codec of a type's bodies, or null when the type has no class.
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
