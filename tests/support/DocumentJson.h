#pragma once

#include <nlohmann/json.hpp>

#include <string>

//! The first object below value whose "chunk" is chunk (and whose name is name, if given),
//! searched depth first through a document's qsdoc JSON form; null when there is none.
inline nlohmann::json* findChunk(nlohmann::json& value, const std::string& chunk,
                                 const std::string& name = "")
{
    if (value.is_object() && value.value("chunk", "") == chunk &&
        (name.empty() || value.value("name", "") == name))
        return &value;
    if (value.is_structured())
        for (auto& item : value.items())
            if (nlohmann::json* found = findChunk(item.value(), chunk, name))
                return found;
    return nullptr;
}
