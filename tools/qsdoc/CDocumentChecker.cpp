/*
 * Walks a JSON document and gathers errors and warnings about what it names but can't reach. check
 * first collects the scene and embedded file names, since a reference may come before the thing it
 * names, then goes through the scenes, their node trees and at last the materials of embedded
 * meshes. Bodies and behaviours are compiled and dumped again to learn which fields hold names.
 * File names from records, materials and panoramas all end in checkNamedFile. Node ids are kept
 * per scene in the context that is passed down, while the name sets and the findings belong to the
 * object.
 */
#include "tools/qsdoc/CDocumentChecker.h"

#include "actions/EQSActionTypes.h"
#include "engine/TarnoMaterialTypes.h"
#include "record/CTarnoSerializer.h"
#include "record/ETarnoSceneType.h"
#include "tools/qsdoc/CQsdocError.h"
#include "tools/qsdoc/CRecordNotes.h"
#include "tools/qsdoc/TarnoJsonCodecs.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

using namespace irr;

namespace qsdoc
{

namespace
{

// The embedded file kinds the checker looks names up in, one bit each (sounds and other
// files are found among all embedded names).
const s32 EmbeddedTexture = 1;
const s32 EmbeddedMesh = 4;

std::string lower(std::string text)
{
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can hold. Folding goes byte by byte, so letters stored as several bytes are not matched
    // across case.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string inQuotes(const std::string& text)
{
    return "\"" + text + "\"";
}

bool isFile(const std::filesystem::path& path)
{
    // The error_code form gives false for a missing or unreadable path, where the other form could
    // throw.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

//! The file under folder that name matches when letter case is ignored, as a name relative
//! to folder; empty when there is none.
std::string findIgnoringCase(const std::filesystem::path& folder, const std::string& name)
{
    std::filesystem::path found;
    std::filesystem::path at = folder.empty() ? "." : folder;
    // Each part of the name is looked up in the folder matched so far, as any of them may differ
    // in case: Textures/Wall.PNG finds textures/wall.png. A directory listing leaves out "..", so
    // a name with such a part finds nothing.
    for (const std::filesystem::path& part : std::filesystem::path(name))
    {
        std::error_code error;
        std::filesystem::path match;
        // A folder that can't be opened gives an empty listing, which ends below as no match.
        for (const auto& entry : std::filesystem::directory_iterator(at, error))
            if (lower(entry.path().filename().string()) == lower(part.string()))
            {
                match = entry.path().filename();
                break;
            }
        if (match.empty())
            return "";
        found /= match;
        at /= match;
    }
    // The last part may have matched a folder, which doesn't count as the file.
    return isFile(at) ? found.string() : "";
}

//! The embedded name that equals name when letter case is ignored; empty when none does.
std::string embeddedIgnoringCase(const std::set<std::string>& embedded, const std::string& name)
{
    for (const std::string& candidate : embedded)
        if (lower(candidate) == lower(name))
            return candidate;
    return "";
}

//! Names the engine resolves itself ("#..." built-ins) or that name nothing.
bool needsNoFile(const std::string& name)
{
    return name.empty() || name[0] == '#';
}

} // namespace

// Only a reference to the document is kept, so the caller's JSON has to live as long as the
// checker. The folder is copied or moved in.
CDocumentChecker::CDocumentChecker(const json& document, std::string folder)
    : Document(document), Folder(std::move(folder))
{
}

std::vector<SCheckFinding> CDocumentChecker::check()
{
    Findings.clear();
    collectNames();
    size_t sceneIndex = 0;
    for (const json& item : listOf(Document, "document"))
    {
        const std::string chunk = stringOf(item, "chunk");
        if (chunk == "scene")
            checkScene(item, sceneIndex++);
        else if (chunk == "currentScene" && item.value("index", 0) >= s32(SceneNames.size()))
            error("the document",
                  "the current scene is number " + std::to_string(item.value("index", 0)) +
                      ", but the document has " + std::to_string(SceneNames.size()) + " scenes");
    }
    // An embedded mesh can carry materials that name textures, and these belong to no scene.
    for (const json& file : listOf(Document, "embeddedFiles"))
        if (file.value("kind", 0) & EmbeddedMesh)
            checkMaterials(file, "embedded mesh " + inQuotes(stringOf(file, "name")));
    return Findings;
}

void CDocumentChecker::collectNames()
{
    SceneNames.clear();
    for (const json& item : listOf(Document, "document"))
        for (const json& part : listOf(item, "items"))
            if (stringOf(part, "chunk") == "sceneHeader")
                SceneNames.insert(stringOf(part, "name"));
    for (const json& file : listOf(Document, "embeddedFiles"))
    {
        const std::string name = stringOf(file, "name");
        const s32 kind = file.value("kind", 0);
        // Every embedded name goes in here whatever its kind, so a plain file reference accepts
        // them all. The other two sets follow the bits: kind 5 has bits 1 and 4 and lands in both.
        EmbeddedFiles.insert(name);
        if (kind & EmbeddedTexture)
            EmbeddedTextures.insert(name);
        if (kind & EmbeddedMesh)
            EmbeddedMeshes.insert(name);
    }
}

void CDocumentChecker::checkScene(const json& scene, size_t index)
{
    SSceneContext context;
    // The number, counted from 1, stands in until the scene header gives a name, so a finding made
    // before the header carries the number.
    context.Where = "scene " + std::to_string(index + 1);
    const s32 type = scene.value("sceneType", 0);
    if (type != ETST_3D && type != ETST_PANORAMA)
    {
        warn(context.Where, "scene type " + std::to_string(type) +
                                " is neither 3D (0) nor panorama (1); the scene is skipped");
        return;
    }
    const json& items = listOf(scene, "items");
    // Node ids first: any record may name any node of its scene.
    std::vector<const json*> pending;
    for (const json& item : items)
    {
        const std::string chunk = stringOf(item, "chunk");
        if (chunk == "sceneHeader")
            context.Where = "scene " + inQuotes(stringOf(item, "name"));
        else if (chunk == "panoramaTexture")
            checkNamedFile("texture", stringOf(item, "texture"), EmbeddedTextures, context.Where);
        else if (chunk == "nodeTree")
            pending.push_back(&item);
    }
    // A stack walks the tree to any depth without recursion. Only ids that are present are added,
    // so a node without one doesn't make -1 a known id.
    for (const json* tree : pending)
        for (std::vector<const json*> open(1, tree); !open.empty();)
        {
            const json* node = open.back();
            open.pop_back();
            if (node->contains("id"))
                context.NodeIds.insert(node->value("id", -1));
            for (const json& child : listOf(*node, "items"))
                if (stringOf(child, "chunk") == "node")
                    open.push_back(&child);
        }
    // This second pass starts only when the ids of all the scene's trees are known, or a reference
    // to a later node would be reported as missing.
    for (const json* tree : pending)
        for (const json& node : listOf(*tree, "items"))
            if (stringOf(node, "chunk") == "node")
                checkNode(node, context);
}

void CDocumentChecker::checkNode(const json& node, const SSceneContext& scene)
{
    const std::string where = scene.Where + ", node " + inQuotes(stringOf(node, "name")) + " (id " +
                              std::to_string(node.value("id", -1)) + ")";
    // Stays 0 when the type can't be read; the checks of the node's items go on regardless.
    u32 typeCode = 0;
    try
    {
        typeCode = typeCodeFromJson(memberOf(node, "type"), "type");
    }
    catch (const CQsdocError&)
    {
    }
    if (memberOf(node, NoBodyMember) == true)
        warn(where, "the record has no body: the player makes no node of it, and its children "
                    "go to the node above");
    // The player gives materials to the node its body made: one read before it is lost.
    // Without a body compile writes one first.
    const json& items = listOf(node, "items");
    // True while a body still lies ahead. With the items material, body, material it is true at
    // the first material, which is warned about, and false at the last, which is not. With no body
    // it is false from the start.
    bool bodyFollows = false;
    for (const json& item : items)
        bodyFollows = bodyFollows || stringOf(item, "chunk") == "body";
    for (const json& item : items)
    {
        const std::string chunk = stringOf(item, "chunk");
        if (chunk == "body")
            bodyFollows = false;
        // Children are checked where they stand among the items, which keeps the findings in
        // document order.
        if (chunk == "node")
            checkNode(item, scene);
        else if (chunk == "material")
        {
            if (bodyFollows && findNodeBodyCodec(typeCode))
                warn(where, "a material before the node's body is given to no node; put it after "
                            "the body");
            checkMaterials(item, where);
        }
        else if (chunk == "body" && !item.contains("ambient"))
        {
            const SJsonBodyCodec* codec = findNodeBodyCodec(typeCode);
            if (item.contains("data"))
                warn(where, "the body of node type " + memberOf(node, "type").dump() +
                                " has no readable form; it is kept as raw bytes");
            checkRecord(codec, item, scene, where);
            checkMaterials(item, where);
        }
        else if (chunk == "behaviour")
        {
            const s32 typeId = item.value("typeId", -1);
            const std::string behaviourWhere = where + ", behaviour " + std::to_string(typeId);
            if (item.contains("data"))
                warn(behaviourWhere,
                     "this behaviour has no readable form; it is kept as raw bytes");
            checkRecord(findBehaviourCodec(typeId), item, scene, behaviourWhere);
            checkRawActions(item, behaviourWhere);
        }
    }
}

void CDocumentChecker::checkRecord(const SJsonBodyCodec* codec, const json& item,
                                   const SSceneContext& scene, const std::string& where)
{
    // A record without a codec, or one kept as raw bytes, has no described fields to look at.
    if (!codec || item.contains("data"))
        return;
    // The record goes back to its bytes and is dumped once more, so that its own field
    // description says which of its fields name what.
    std::vector<SRecordNote> notes;
    try
    {
        CTarnoSerializer bytes;
        compileBody(codec, item, bytes, "");
        // dumpBody isn't handed the collector, so the collector has to exist before the call to
        // gather its notes. The dumped JSON itself is not used.
        CRecordNotes collector;
        dumpBody(codec, bytes.data());
        notes = collector.take();
    }
    catch (const CQsdocError&)
    {
        // A record that can't be compiled or dumped yields no notes and no finding here.
        return;
    }
    for (const SRecordNote& note : notes)
        checkNote(note, scene, where);
}

void CDocumentChecker::checkNote(const SRecordNote& note, const SSceneContext& scene,
                                 const std::string& where)
{
    switch (note.Kind)
    {
    // The note's kind picks the set to search, so a texture has to be embedded as a texture, while
    // a File note accepts an embedded file of any kind.
    case ERecordNoteKind::Texture:
        checkNamedFile("texture", note.Name, EmbeddedTextures, where);
        break;
    case ERecordNoteKind::File:
        checkNamedFile("file", note.Name, EmbeddedFiles, where);
        break;
    case ERecordNoteKind::Mesh:
        checkNamedFile("mesh", note.Name, EmbeddedMeshes, where);
        break;
    case ERecordNoteKind::Scene:
        if (!note.Name.empty() && !SceneNames.count(note.Name))
            error(where, "field " + inQuotes(note.Field) + " names the scene " +
                             inQuotes(note.Name) + ", which the document does not have");
        break;
    case ERecordNoteKind::Node:
        // -1 stands for no node and passes. With ids 1 and 2 in the scene, 7 is an error.
        if (note.Number != -1 && !scene.NodeIds.count(note.Number))
            error(where, "field " + inQuotes(note.Field) + " names node id " +
                             std::to_string(note.Number) + ", which this scene does not have");
        break;
    case ERecordNoteKind::UnknownChoice:
        warn(where, "field " + inQuotes(note.Field) + " holds " + std::to_string(note.Number) +
                        ", which is none of its choices");
        break;
    }
}

void CDocumentChecker::checkMaterials(const json& value, const std::string& where)
{
    if (value.is_array())
        for (const json& element : value)
            checkMaterials(element, where);
    if (!value.is_object())
        return;
    // The search ends at a material and otherwise goes down only through arrays and "items".
    // Callers hand in a material, a body or an embedded file, not a whole node, so the materials
    // of child nodes are not reported twice.
    if (stringOf(value, "chunk") == "material")
    {
        const s32 type = value.value("type", 0);
        if (type < 0 || type > video::EMT_TARNO_TWO_LAYER_VERTEX_BLEND)
            warn(where, "material type " + std::to_string(type) +
                            " is drawn as solid unless a script makes a material of that type");
        for (const json& layer : listOf(value, "layers"))
            checkNamedFile("texture", stringOf(layer, "texture"), EmbeddedTextures, where);
        return;
    }
    for (const json& member : listOf(value, "items"))
        checkMaterials(member, where);
}

void CDocumentChecker::checkNamedFile(const char* what, const std::string& name,
                                      const std::set<std::string>& embedded,
                                      const std::string& where)
{
    if (needsNoFile(name) || embedded.count(name))
        return;
    const std::filesystem::path folder(Folder);
    const std::filesystem::path path(name);
    // An absolute name is tested as it stands. With an empty folder, a relative one is looked up
    // from the working directory.
    if (isFile(path.is_absolute() ? path : folder / path))
        return;
    const std::string kind = what;
    std::string slashed = name;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    // For tex\wall.png this tries tex/wall.png. It comes before the search by case, so a name
    // wrong only in its separators gets the advice that fits, and each name gets at most one
    // finding.
    if (slashed != name && (embedded.count(slashed) || isFile(folder / slashed)))
    {
        error(where, kind + " " + inQuotes(name) + " separates folders with \"\\\", which " +
                         "works on Windows but not on Linux; write " + inQuotes(slashed));
        return;
    }
    // The search uses the slashed form, so a name wrong in both ways is still found: Tex\Wall.png
    // leads to tex/wall.png. Absolute names are compared only with the embedded ones.
    std::string other = embeddedIgnoringCase(embedded, slashed);
    if (other.empty() && !path.is_absolute())
        other = findIgnoringCase(folder, slashed);
    if (!other.empty())
        error(where, kind + " " + inQuotes(name) + " is there only as " + inQuotes(other) +
                         ": names that differ in case match on Windows but not on Linux");
    else
        error(where, kind + " " + inQuotes(name) + " is neither embedded nor beside the document");
}

void CDocumentChecker::checkRawActions(const json& value, const std::string& where)
{
    // This guard ends the recursion: looping over a plain JSON value such as a number yields that
    // value itself, so without it the calls would never stop.
    if (!value.is_structured())
        return;
    for (const json& entry : value)
    {
        // Only entries inside the value are tested, not the value passed in, so a raw behaviour
        // isn't warned about again as an action. The search then goes on inside each entry, as
        // actions can be nested.
        if (entry.is_object() && entry.contains("typeId") && entry.contains("data"))
            warn(where, "action " + entry["typeId"].dump() +
                            " has no readable form; it is kept as raw bytes");
        checkRawActions(entry, where);
    }
}

void CDocumentChecker::error(const std::string& where, const std::string& message)
{
    // The leading true marks an error; warn stores false in the same list, so both kinds stay in
    // the order they were found.
    Findings.push_back({true, where, message});
}

void CDocumentChecker::warn(const std::string& where, const std::string& message)
{
    Findings.push_back({false, where, message});
}

} // namespace qsdoc
