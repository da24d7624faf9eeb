#pragma once

#include <irrlicht.h>

#include <nlohmann/json_fwd.hpp>

class CQSOptionalActionList;
class IQSActionHandler;

//! Loaded action lists as JSON, for tests and tools that hold action objects: an array with
//! one object per action, holding its "type" id and its described fields by name, or, for an
//! action that does not describe its fields, its record body as hex text under "body".
//! qsdoc works on document bytes instead (tools/qsdoc/QsdocActionLists.h).
class CQSActionJson
{
public:
    //! The list as a JSON array.
    static nlohmann::json toJson(IQSActionHandler& list);
    //! An optional list: null when absent, else the array.
    static nlohmann::json toJson(const CQSOptionalActionList& list);

    //! Appends the actions of a JSON array to list. Entries that are not objects, have an
    //! unknown type or a malformed body are skipped with a log line; missing or mistyped
    //! fields keep their defaults. The device loads textures and reads bodies.
    static void fromJson(const nlohmann::json& json, IQSActionHandler& list,
                         irr::IrrlichtDevice* device);
    //! An optional list: null makes it absent, an array a new list.
    static void fromJson(const nlohmann::json& json, CQSOptionalActionList& list,
                         irr::IrrlichtDevice* device);
};
