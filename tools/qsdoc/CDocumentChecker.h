#pragma once

#include "tools/qsdoc/QsdocJson.h"
#include "tools/qsdoc/SCheckFinding.h"
#include "tools/qsdoc/SRecordNote.h"

#include <irrlicht.h>

#include <set>
#include <string>
#include <vector>

namespace qsdoc
{

struct SJsonBodyCodec;

//! Looks through a document in its JSON form (as CDocumentDumper gives it) for what would
//! not play as written: textures, sounds, meshes, scripts and files it names but neither
//! embeds nor has beside it (naming case-only and backslash mismatches, which Windows
//! forgives and Linux does not), scenes and node ids it names but does not have, records
//! it can only show as raw bytes, and stored values outside the format's choices.
class CDocumentChecker
{
public:
    //! folder: where the player looks for the files the document names (empty: here).
    CDocumentChecker(const json& document, std::string folder);

    //! Every finding, in document order.
    std::vector<SCheckFinding> check();

private:
    struct SSceneContext
    {
        std::string Where;
        std::set<irr::s32> NodeIds;
    };

    void collectNames();
    void checkScene(const json& scene, size_t index);
    void checkNode(const json& node, const SSceneContext& scene);
    void checkRecord(const SJsonBodyCodec* codec, const json& item, const SSceneContext& scene,
                     const std::string& where);
    void checkNote(const SRecordNote& note, const SSceneContext& scene, const std::string& where);
    void checkMaterials(const json& value, const std::string& where);
    void checkNamedFile(const char* what, const std::string& name,
                        const std::set<std::string>& embedded, const std::string& where);
    void checkRawActions(const json& value, const std::string& where);

    void error(const std::string& where, const std::string& message);
    void warn(const std::string& where, const std::string& message);

    const json& Document;
    std::string Folder;
    std::set<std::string> SceneNames;
    std::set<std::string> EmbeddedTextures;
    std::set<std::string> EmbeddedMeshes;
    std::set<std::string> EmbeddedFiles;
    std::vector<SCheckFinding> Findings;
};

} // namespace qsdoc
