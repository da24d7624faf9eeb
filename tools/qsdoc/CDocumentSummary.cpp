/*
 * Walks a document's JSON form and prints it as plain text lines. The write method goes over the
 * top-level chunks twice, first to count the scenes and then to print a section for the kinds it
 * knows, and ends with the embedded files. A scene's node tree is walked recursively into one
 * SSceneCounts, which is printed once the walk is done. Chunks of other kinds are passed over
 * silently.
 */
#include "tools/qsdoc/CDocumentSummary.h"

#include "record/ETarnoSceneType.h"

#include <map>
#include <string>

namespace qsdoc
{

namespace
{

using CCounts = std::map<std::string, int>;

std::string textOf(const json& value)
{
    // A string is printed bare, since dump() would put quotes around it; a number such as 7
    // becomes "7".
    return value.is_string() ? value.get<std::string>() : value.dump();
}

//! "3 × fmsh, 1 × fcam", or "none".
std::string listed(const CCounts& counts)
{
    std::string text;
    // The map keeps its keys sorted, so the same document gives the same line whatever order its
    // nodes come in.
    for (const auto& [name, count] : counts)
        text += (text.empty() ? "" : ", ") + std::to_string(count) + " × " + name;
    return text.empty() ? "none" : text;
}

int total(const CCounts& counts)
{
    int sum = 0;
    for (const auto& entry : counts)
        sum += entry.second;
    return sum;
}

//! Counts the actions of every action list below value, by type id.
void countActions(const json& value, CCounts& actions)
{
    // Numbers, strings and other plain values end the recursion. For an object the loop below
    // visits its member values, so lists are found under whatever name they have.
    if (!value.is_structured())
        return;
    for (const json& entry : value)
    {
        // Entries with a "chunk" member are records of another sort that may carry a "typeId" too,
        // so only those without one count as actions.
        if (entry.is_object() && entry.contains("typeId") && !entry.contains("chunk"))
            ++actions[entry["typeId"].dump()];
        // Descends into counted actions as well, because an action may hold further action lists.
        countActions(entry, actions);
    }
}

struct SSceneCounts
{
    CCounts Nodes;
    CCounts Behaviours;
    CCounts Actions;
};

void countNode(const json& node, SSceneCounts& counts)
{
    // The node counts itself before its children, so the sum over Nodes is the size of the whole
    // tree.
    ++counts.Nodes[textOf(memberOf(node, "type"))];
    for (const json& item : listOf(node, "items"))
    {
        const std::string chunk = stringOf(item, "chunk");
        if (chunk == "node")
            countNode(item, counts);
        else if (chunk == "behaviour")
        {
            ++counts.Behaviours[memberOf(item, "typeId").dump()];
            // Searches below the behaviour; the behaviour's own type id was counted above and is
            // not taken for an action.
            countActions(item, counts.Actions);
        }
    }
}

} // namespace

void CDocumentSummary::write(std::ostream& out) const
{
    const json& header = memberOf(Document, "header");
    out << "format: " << stringOf(header, "tag") << ", version " << stringOf(header, "version")
        << "\n";
    int scenes = 0;
    // The comparison adds 1 for a scene and 0 for anything else.
    for (const json& item : listOf(Document, "document"))
        scenes += stringOf(item, "chunk") == "scene";
    out << "scenes: " << scenes << "\n";
    for (const json& item : listOf(Document, "document"))
    {
        // The current scene is stored as an index from 0 but shown as a number from 1, so index 0
        // prints as "number 1".
        const std::string chunk = stringOf(item, "chunk");
        if (chunk == "scene")
            writeScene(out, item);
        else if (chunk == "publishSettings")
            writePublishSettings(out, item);
        else if (chunk == "currentScene")
            out << "current scene: number " << item.value("index", 0) + 1 << "\n";
        else if (chunk == "globalScript")
            out << "global script: " << stringOf(item, "script").size() << " characters\n";
    }
    writeEmbeddedFiles(out);
}

void CDocumentSummary::writeScene(std::ostream& out, const json& scene) const
{
    std::string name;
    SSceneCounts counts;
    for (const json& item : listOf(scene, "items"))
    {
        const std::string chunk = stringOf(item, "chunk");
        if (chunk == "sceneHeader")
            name = stringOf(item, "name");
        else if (chunk == "nodeTree")
            for (const json& node : listOf(item, "items"))
                if (stringOf(node, "chunk") == "node")
                    countNode(node, counts);
    }
    // A scene type that is neither panorama nor 3D is printed as its number; a missing one counts
    // as 0.
    const int type = scene.value("sceneType", 0);
    out << "  scene \"" << name << "\" ("
        << (type == ETST_PANORAMA ? "panorama"
            : type == ETST_3D     ? "3D"
                                  : std::to_string(type))
        << "): " << total(counts.Nodes) << " nodes\n"
        << "    nodes by type: " << listed(counts.Nodes) << "\n"
        << "    behaviours by type id: " << listed(counts.Behaviours) << "\n"
        << "    actions by type id: " << listed(counts.Actions) << "\n";
}

void CDocumentSummary::writePublishSettings(std::ostream& out, const json& settings) const
{
    out << "publish settings: title \"" << stringOf(settings, "title") << "\"\n";
    for (const json& item : listOf(settings, "items"))
    {
        // Works on a copy, since the document is const and the chunk name, already printed as the
        // label, has to go.
        json fields = item;
        fields.erase("chunk");
        out << "  " << textOf(memberOf(item, "chunk")) << ": " << fields.dump() << "\n";
    }
}

void CDocumentSummary::writeEmbeddedFiles(std::ostream& out) const
{
    const json& files = listOf(Document, "embeddedFiles");
    // The sum is wider than the int sizes it adds, so that many large files do not overflow it.
    long long bytes = 0;
    for (const json& file : files)
        bytes += file.value("size", 0);
    out << "embedded files: " << files.size() << ", " << bytes << " bytes\n";
    for (const json& file : files)
        out << "  " << (file.contains("kindName") ? stringOf(file, "kindName") : "file") << " \""
            << stringOf(file, "name") << "\": " << file.value("size", 0) << " bytes\n";
}

} // namespace qsdoc
