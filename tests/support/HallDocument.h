#pragma once

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

//! The demo document with only its hall scene (camera, sun, crate), for end-to-end runs that
//! add to it; its embedded files are named by absolute path so that it compiles anywhere.
inline nlohmann::json loadHallDocument()
{
    const std::filesystem::path demo = std::filesystem::path(QS_SOURCE_DIR) / "examples" / "demo";
    nlohmann::json document = nlohmann::json::parse(std::ifstream(demo / "demo.json"));
    nlohmann::json& chunks = document["document"];
    for (auto chunk = chunks.begin(); chunk != chunks.end();)
        if ((*chunk)["chunk"] == "scene" && (*chunk)["items"][0]["name"] != "Hall")
            chunk = chunks.erase(chunk);
        else
            ++chunk;
    for (nlohmann::json& file : document["embeddedFiles"])
        file["file"] = (demo / file["file"].get<std::string>()).string();
    return document;
}

//! Sets the document's global script.
inline void setGlobalScript(nlohmann::json& document, const std::string& script)
{
    for (nlohmann::json& chunk : document["document"])
        if (chunk["chunk"] == "globalScript")
            chunk["script"] = script;
}

//! Writes the document next to qsd and compiles it there with qsdoc; true on success.
inline bool compileDocument(const nlohmann::json& document, const std::filesystem::path& qsd)
{
    std::filesystem::path source = qsd;
    source.replace_extension(".json");
    std::ofstream(source) << document.dump(1);
    const std::string command = "'" + std::string(QS_BINARY_DIR) + "/qsdoc' compile '" +
                                source.string() + "' -o '" + qsd.string() + "'";
    return std::system(command.c_str()) == 0;
}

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
