#pragma once

// The JSON form of any record whose class describes its fields (describeFields): one
// member per field under the field's name, in record order. Node bodies, behaviours and
// actions all take their forms from here; nothing is written per type.

#include "tools/qsdoc/TarnoJsonCodecs.h"

#include <irrlicht.h>

#include <functional>
#include <string>

class CJsonByteReader;
class CTarnoSerializer;

namespace qsdoc
{

//! Makes a scratch object of one type with its defaults (reference count 1), or null when
//! the type has no class. The object must implement ITarnoSerializationSupport.
using ScratchFactory = std::function<irr::IReferenceCounted*()>;

//! The codec of a type's bodies through its class's field description. Dump and compile
//! fail (and the body stays raw bytes) when the type has no class or the class does not
//! describe its fields. A field left out in compile takes the class's default.
SJsonBodyCodec describedCodec(const std::string& what, ScratchFactory makeScratch);

} // namespace qsdoc
