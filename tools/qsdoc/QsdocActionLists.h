#pragma once

// JSON forms of action lists, for the bodies of behaviours and actions that hold them.
// A list is an array with one object per action: "typeId", then the action's fields when
// its class describes them (IQSAction::describeFields), else its body as "data".

#include "tools/qsdoc/QsdocJson.h"

#include <irrlicht.h>

#include <string>

class CJsonByteReader;
class CTarnoSerializer;

namespace qsdoc
{

//! An action list record (chunk 29 of chunks 30) as an array; throws CQsdocError for any
//! other layout, so that the enclosing body stays raw bytes.
json dumpActionList(CJsonByteReader& in);
//! Writes an action list record from an array.
void compileActionList(const json& list, CTarnoSerializer& out, const std::string& path);

//! A presence flag and, when it is 1, a list: null or the array (other flags throw).
json dumpOptionalActionList(CJsonByteReader& in);
//! Writes a presence flag and, for an array, the list.
void compileOptionalActionList(const json& value, CTarnoSerializer& out, const std::string& path);

} // namespace qsdoc
