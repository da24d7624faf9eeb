#pragma once

// The JSON form of any record whose class describes its fields (describeFields): one
// member per field under the field's name, in record order. Node bodies, behaviours and
// actions all take their forms from here; nothing is written per type.

#include "tools/qsdoc/TarnoJsonCodecs.h"

#include <irrlicht.h>

#include <functional>
#include <string>
#include <vector>

class CJsonByteReader;
class CTarnoSerializer;
class ITarnoFieldVisitor;

namespace qsdoc
{

//! Makes a scratch object of one type with its defaults (reference count 1), or null when
//! the type has no class. The object must implement ITarnoSerializationSupport.
using ScratchFactory = std::function<irr::IReferenceCounted*()>;

//! The codec of a type's bodies through its class's field description. Dump and compile
//! fail (and the body stays raw bytes) when the type has no class or the class does not
//! describe its fields. A field left out in compile takes the class's default.
SJsonBodyCodec describedCodec(const std::string& what, ScratchFactory makeScratch);

//! Visits the fields of a fresh record of one kind (a scratch record living for the call).
using RecordDescription = std::function<void(ITarnoFieldVisitor& visitor)>;
//! The item of a nested chunk that the description has no chunk for (or whose bytes are
//! not its described fields).
using ChunkItemDump = std::function<json(irr::u16 tag, CJsonByteReader& body)>;
//! Writes the whole chunk of an item whose "chunk" is no chunk name of the description.
using ChunkItemCompile =
    std::function<void(const json& item, const std::string& path, CTarnoSerializer& out)>;

//! The JSON form of a record whose nested chunks keep their file order, whatever it is:
//! the record's plain fields as members, then "items", one object per nested chunk. A
//! described chunk is {"chunk": its name, its fields..., "extra": bytes after them}; any
//! other chunk is what other makes of it. Adds the members to out.
void dumpChunkedRecord(const RecordDescription& describe, CJsonByteReader& in, json& out,
                       const ChunkItemDump& other);
//! Writes a record from the form dumpChunkedRecord gives. A plain field left out takes the
//! record's default; a member that is no field is refused unless the caller takes it.
void compileChunkedRecord(const RecordDescription& describe, const json& in, CTarnoSerializer& out,
                          const std::string& path, const std::string& what,
                          const std::vector<std::string>& takenElsewhere,
                          const ChunkItemCompile& other);

} // namespace qsdoc
