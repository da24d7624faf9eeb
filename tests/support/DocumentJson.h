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

//! A node chunk of that type, id and name at position, unrotated and unscaled, with the
//! items (its body first).
inline nlohmann::json nodeJson(const char* type, int id, const char* name, nlohmann::json items,
                               nlohmann::json position = {0, 0, 0})
{
    return {{"chunk", "node"},    {"type", type},         {"id", id},
            {"name", name},       {"position", position}, {"rotation", {0, 0, 0}},
            {"scale", {1, 1, 1}}, {"visible", true},      {"culling", 0},
            {"items", items}};
}

//! A document of one scene, "Main" on black, whose root node holds the nodes.
inline nlohmann::json sceneDocumentJson(nlohmann::json nodes)
{
    nodes.insert(nodes.begin(),
                 nlohmann::json::object({{"chunk", "body"}, {"ambient", {0, 0, 0, 0}}}));
    const nlohmann::json root = nodeJson("smng", -1, "", nodes);
    return {{"format", "quillstone-document"},
            {"header", {{"tag", "tarn"}, {"version", "0510"}, {"reserved", 0}}},
            {"document",
             {{{"chunk", "scene"},
               {"sceneType", 0},
               {"items",
                {{{"chunk", "sceneHeader"}, {"name", "Main"}, {"background", "0xFF000000"}},
                 {{"chunk", "nodeTree"}, {"items", {root}}}}}},
              {{"chunk", "currentScene"}, {"index", 0}}}}};
}

//! The set-variable action giving the variable the value, or the value of the variable of
//! that name.
inline nlohmann::json setVariableJson(const char* name, const char* value,
                                      bool fromVariable = false)
{
    return {{"typeId", 16},
            {"VariableName", name},
            {"Operation", 0},
            {"ValueType", fromVariable ? 1 : 0},
            {"Value", value}};
}

//! The action list that adds one to the variable.
inline nlohmann::json countIntoJson(const char* name)
{
    return nlohmann::json::array({{{"typeId", 16},
                                   {"VariableName", name},
                                   {"Operation", 1},
                                   {"ValueType", 0},
                                   {"Value", "1"}}});
}
