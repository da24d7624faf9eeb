#pragma once

#include <nlohmann/json.hpp>

#include <string>

//! What one run of the player left behind: its exit code, standard error, log and state dump.
struct SPlayerRun
{
    //! The exit code; -1 when the player did not exit by itself.
    int Status = -1;
    std::string Errors;
    std::string Log;
    //! The state dump; null when none was written.
    nlohmann::json State;
};

//! The node of that name in a state dump's node list (searched depth first), or null.
inline const nlohmann::json* findDumpedNode(const nlohmann::json& nodes, const std::string& name)
{
    for (const nlohmann::json& node : nodes)
    {
        if (node["name"] == name)
            return &node;
        if (const nlohmann::json* found = findDumpedNode(node["children"], name))
            return found;
    }
    return nullptr;
}

//! A state dump's stored variables as one object of their texts by name.
inline nlohmann::json dumpedVariables(const nlohmann::json& state)
{
    nlohmann::json variables = nlohmann::json::object();
    for (const nlohmann::json& variable : state["variables"])
        variables[variable["name"].get<std::string>()] = variable["value"];
    return variables;
}
