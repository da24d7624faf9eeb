#pragma once

#include <nlohmann/json.hpp>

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
