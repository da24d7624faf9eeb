/*
 * Turns the JSON form of a document into its binary bytes: a twelve-byte header, the document
 * chunk, the embedded files chunk when there is one, then trailing bytes. compile hands each list
 * to items, which writes a numbered chunk straight from its data and opens a chunk for a named one
 * before calling the writer of that level. Control passes from document to scene to node tree, and
 * then node and nodeItem call each other down the tree. Each writer appends to the serializer it
 * is given, in the field order CDocumentDumper reads, so a record's layout must change in both
 * classes together.
 */
#include "tools/qsdoc/CDocumentCompiler.h"

#include "document/CTarnoDocumentLoader.h"
#include "record/CTarnoSerializer.h"
#include "record/ETarnoChunkTag.h"
#include "tools/qsdoc/CDocumentDumper.h"
#include "tools/qsdoc/CJsonByteReader.h"
#include "tools/qsdoc/CQsdocError.h"
#include "tools/qsdoc/CModelImports.h"
#include "tools/qsdoc/QsdocDocumentRecords.h"
#include "tools/qsdoc/TarnoJsonCodecs.h"
#include "tools/qsdoc/TarnoMeshJsonCodecs.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace irr;
using qsdoc::child;
using qsdoc::field;
using qsdoc::json;
using qsdoc::memberOf;

namespace
{

// Tags of the chunks that have a name in the JSON form.
struct SChunkName
{
    // Compared by content in tagOf. CDocumentDumper writes the same names as literals and the item
    // writers branch on them, so renaming one means changing all of these.
    const char* Name;
    u16 Tag;
};

// An entry here only lets items find the tag; the writer of that level must also accept the name.
// A "material" directly in the document gets its tag and then fails in documentItem.
const SChunkName ChunkNames[] = {
    {"scene", TAG_SCENE},
    {"nodeTree", TAG_NODE_TREE},
    {"node", TAG_NODE},
    {"body", TAG_NODE_BODY},
    {"material", TAG_MATERIAL},
    {"file", TAG_EMBEDDED_FILE},
    {"publishSettings", TAG_PUBLISH_SETTINGS},
    {"behaviour", TAG_BEHAVIOUR},
    {"globalScript", TAG_GLOBAL_SCRIPT},
    {"metadata", TAG_METADATA},
    {"currentScene", TAG_CURRENT_SCENE},
};

//! The item's chunk name, or empty for a raw chunk given by its tag number.
std::string chunkName(const json& item, const std::string& path)
{
    // The empty result matches no name the writers test for and makes tagOf throw, so writeRaw has
    // to be tried first wherever numbered chunks are allowed.
    const json& chunk = field(item, "chunk", path);
    return chunk.is_string() ? chunk.get<std::string>() : std::string();
}

// Throws for an unlisted name instead of returning some default, since whatever number came back
// would be written as a real tag.
u16 tagOf(const std::string& name, const std::string& path)
{
    for (const SChunkName& entry : ChunkNames)
        if (name == entry.Name)
            return entry.Tag;
    throw CQsdocError(child(path, "chunk"), "unknown chunk name \"" + name + "\"");
}

// Writes an item whose "chunk" is a number and tells whether it did. On false nothing has been
// written, and the caller has to open the chunk and write the body itself. The bytes are not
// checked against the tag: {"chunk": 11, "data": ...} goes out as given, although tag 11 also has
// a described form.
bool writeRaw(const json& item, const std::string& path, CTarnoSerializer& out)
{
    const json& chunk = field(item, "chunk", path);
    if (chunk.is_string())
        return false;
    const s32 tag = qsdoc::intFromJson(chunk, child(path, "chunk"));
    // Has to come before the cast to 16 bits: 65537 would wrap to 1, the tag of the document
    // chunk.
    if (tag < 0 || tag > 0xFFFF)
        throw CQsdocError(child(path, "chunk"), "a chunk tag is 0 to 65535");
    const std::vector<u8> bytes =
        qsdoc::bytesFromJson(field(item, "data", path), child(path, "data"));
    out.beginChunk(static_cast<u16>(tag));
    out.writeBytes(bytes.data(), static_cast<u32>(bytes.size()));
    out.endChunk();
    return true;
}

// Puts back the bytes the dumper's withExtra found after a record's known fields. It must be the
// last write before the chunk is closed, or the fields after it would be read from the wrong
// place.
void writeExtra(const json& item, const std::string& path, CTarnoSerializer& out)
{
    if (!item.contains("extra"))
        return;
    const std::vector<u8> bytes = qsdoc::bytesFromJson(item["extra"], child(path, "extra"));
    out.writeBytes(bytes.data(), static_cast<u32>(bytes.size()));
}

// The value is looked up under the item, while child(path, name) makes an error point at the
// member itself.
s32 intField(const json& item, const char* name, const std::string& path)
{
    return qsdoc::intFromJson(field(item, name, path), child(path, name));
}

void writeInt(const json& item, const char* name, const std::string& path, CTarnoSerializer& out)
{
    out.writeInt32(intField(item, name, path));
}

void writeFloat(const json& item, const char* name, const std::string& path, CTarnoSerializer& out)
{
    out.writeFloat32(qsdoc::floatFromJson(field(item, name, path), child(path, name)));
}

// One byte, whatever boolFromJson returns, to match the dumper's readUInt8.
void writeBool(const json& item, const char* name, const std::string& path, CTarnoSerializer& out)
{
    out.writeUInt8(qsdoc::boolFromJson(field(item, name, path), child(path, name)));
}

// The length is an int32 count of bytes, not characters, and no terminator follows: "abc" takes 4
// + 3 = 7 bytes, an empty text just the 4 of its zero length.
void writeText(const json& item, const char* name, const std::string& path, CTarnoSerializer& out)
{
    const std::string text = qsdoc::stringFromJson(field(item, name, path), child(path, name));
    out.writeInt32(static_cast<s32>(text.size()));
    out.writeBytes(text.data(), static_cast<u32>(text.size()));
}

// The cast only changes the sign type; the 32 bits stay as they are, and the dumper reads them
// back unsigned.
void writeColor(const json& item, const char* name, const std::string& path, CTarnoSerializer& out)
{
    out.writeInt32(
        static_cast<s32>(qsdoc::colorFromJson(field(item, name, path), child(path, name))));
}

// Checks the length once so that the caller can index the array freely. The result refers into
// item, which has to outlive it.
const json& arrayField(const json& item, const char* name, size_t size, const std::string& path)
{
    const json& value = field(item, name, path);
    if (!value.is_array() || value.size() != size)
        throw CQsdocError(child(path, name), "expected an array of " + std::to_string(size));
    return value;
}

// The record holds no count, so count must be the number of floats the dumper reads there: 3 for a
// node's vectors, 4 for the ambient light.
void writeVector(const json& item, const char* name, int count, const std::string& path,
                 CTarnoSerializer& out)
{
    qsdoc::writeFloats(field(item, name, path), count, out, child(path, name));
}

//! The members of defaults, each from item when it has it. Only these are copied, never
//! what else item holds (a node's subtree).
json withDefaults(const json& item, const json& defaults)
{
    // The merge is one level deep and a given member replaces the default whole. A node {"id": 5,
    // "items": [...]} yields the seven default members with id 5 and no items.
    json fields = defaults;
    for (auto& [name, value] : fields.items())
        if (item.contains(name))
            value = item[name];
    return fields;
}

//! What a node leaves out of its common record: what a new node has.
const json& nodeDefaults()
{
    // node reads these members from the merged copy, so one it reads must have an entry here, or
    // the value given in the item is dropped. "type" has none because node takes it from the item
    // itself and it cannot be left out.
    static const json defaults = {{"id", -1},
                                  {"name", ""},
                                  {"position", {0.0, 0.0, 0.0}},
                                  {"rotation", {0.0, 0.0, 0.0}},
                                  {"scale", {1.0, 1.0, 1.0}},
                                  {"visible", true},
                                  {"culling", scene::EAC_BOX}};
    return defaults;
}

//! What a material leaves out: the form of a material as the engine makes it.
const json& materialDefaults()
{
    // Built on first use by writing a new SMaterial and dumping the bytes again, so the member
    // names are those of CDocumentDumper::material. A field added there gets its default here, but
    // material still has to write it.
    static const json defaults = []
    {
        CTarnoSerializer bytes;
        bytes.writeMaterial(video::SMaterial());
        CJsonByteReader in(bytes.data(), 0, bytes.data().size());
        return CDocumentDumper::material(in);
    }();
    return defaults;
}

//! A material item with every field, its layers padded to the four a material has.
json completeMaterial(const json& item, const std::string& path)
{
    const json& defaults = materialDefaults();
    json full = withDefaults(item, defaults);
    // withDefaults drops members that the defaults lack, so the extra bytes are carried over by
    // hand.
    if (item.contains("extra"))
        full["extra"] = item["extra"];
    const json& given = item.contains("layers") ? item["layers"] : json::array();
    if (!given.is_array() || given.size() > 4)
        throw CQsdocError(child(path, "layers"), "expected a list of up to 4 texture layers");
    // withDefaults has replaced the layer list with the given one, which may be shorter; this
    // restores all four before the given ones are laid over them. With a single layer {"texture":
    // "a.png"}, layer 0 gets that texture and default flags, and layers 1 to 3 stay default.
    full["layers"] = defaults["layers"];
    for (size_t i = 0; i < given.size(); ++i)
        full["layers"][i] = withDefaults(given[i], defaults["layers"][i]);
    return full;
}

} // namespace

// The output is built front to back in one serializer. A bad value throws, so the caller never
// receives a partly written document.
std::vector<u8> CDocumentCompiler::compile(const json& document) const
{
    CTarnoSerializer out;
    // A document written by hand may leave the header out: the current format's.
    static const json headerDefaults = {{"tag", "tarn"}, {"version", "0510"}, {"reserved", 0}};
    // Members are filled in one by one: a header with only "reserved": 7 still gets the tag "tarn"
    // and the version "0510".
    const json header = withDefaults(memberOf(document, "header"), headerDefaults);
    const std::string tag = qsdoc::stringFromJson(field(header, "tag", "/header"), "/header/tag");
    const std::string version =
        qsdoc::stringFromJson(field(header, "version", "/header"), "/header/version");
    // The writes below take exactly four bytes from each string; a shorter one would be read past
    // its end, and a longer one cut.
    if (tag.size() != 4 || version.size() != 4)
        throw CQsdocError("/header", "the tag and the version have four bytes each");
    out.writeBytes(tag.data(), 4);
    out.writeBytes(version.data(), 4);
    out.writeInt32(intField(header, "reserved", "/header"));

    qsdoc::CModelImports imports(BaseFolder, ImportLimits);
    // Starts at offset 12, after the tag, the version and the reserved int32. Unlike the header,
    // the "document" list has no default.
    out.beginChunk(TAG_DOCUMENT);
    items(field(document, "document", ""), "/document", out, &CDocumentCompiler::documentItem);
    out.endChunk();
    // Imported models bring textures, which go first so that they are known by the time
    // a mesh refers to them.
    CTarnoSerializer files;
    if (document.contains("embeddedFiles"))
        items(document["embeddedFiles"], "/embeddedFiles", files, &CDocumentCompiler::embeddedFile);
    // The presence of the list counts, not its length: an empty "embeddedFiles" still writes an
    // empty chunk, which the dumper shows as an empty list again.
    if (document.contains("embeddedFiles") || imports.hasTextures())
    {
        out.beginChunk(TAG_EMBEDDED_FILES);
        imports.writeTextures(out);
        out.writeBytes(files.data().data(), static_cast<u32>(files.data().size()));
        out.endChunk();
    }
    // Written after the last chunk is closed, so these bytes belong to no chunk.
    if (document.contains("trailing"))
    {
        const std::vector<u8> bytes = qsdoc::bytesFromJson(document["trailing"], "/trailing");
        out.writeBytes(bytes.data(), static_cast<u32>(bytes.size()));
    }
    return out.data();
}

// Wraps a member function as an ItemWriter for the overload below. The lambda is used only during
// this call, so it can capture one by reference.
void CDocumentCompiler::items(const json& list, const std::string& path, CTarnoSerializer& out,
                              void (CDocumentCompiler::*one)(const json&, const std::string&,
                                                             CTarnoSerializer&) const) const
{
    items(list, path, out,
          [&](const json& item, const std::string& itemPath, CTarnoSerializer& itemOut)
          { (this->*one)(item, itemPath, itemOut); });
}

// Writes each entry as one chunk. The callback gets the serializer with the chunk already open and
// writes only the body; it must neither open nor close that chunk.
void CDocumentCompiler::items(const json& list, const std::string& path, CTarnoSerializer& out,
                              const ItemWriter& one) const
{
    if (!list.is_array())
        throw CQsdocError(path, "expected an array");
    for (size_t i = 0; i < list.size(); ++i)
    {
        // The index becomes part of the path, so an error names the entry it came from.
        const std::string itemPath = child(path, std::to_string(i));
        // Numbered chunks are accepted at each level that goes through here, and the callback
        // never sees them.
        if (writeRaw(list[i], itemPath, out))
            continue;
        out.beginChunk(tagOf(chunkName(list[i], itemPath), itemPath));
        one(list[i], itemPath, out);
        out.endChunk();
    }
}

void CDocumentCompiler::documentItem(const json& item, const std::string& path,
                                     CTarnoSerializer& out) const
{
    const std::string name = chunkName(item, path);
    if (name == "scene")
    {
        // Comes first in the record because the reader needs it to know which form the rest has.
        const s32 type = intField(item, "sceneType", path);
        out.writeInt32(type);
        // "data" wins even for a described type, so a scene can be given as plain bytes. A type
        // without a description has no other form, and field then asks for "data".
        if (item.contains("data") || !qsdoc::isDescribedSceneType(type))
        {
            const std::vector<u8> bytes =
                qsdoc::bytesFromJson(field(item, "data", path), child(path, "data"));
            out.writeBytes(bytes.data(), static_cast<u32>(bytes.size()));
            writeExtra(item, path, out);
        }
        else
            qsdoc::compileChunkedRecord(
                qsdoc::sceneDescription(type), item, out, path, "a scene", {"sceneType"},
                [this](const json& chunk, const std::string& chunkPath, CTarnoSerializer& chunkOut)
                { sceneItem(chunk, chunkPath, chunkOut); });
        // Both scene forms are complete here. Going on to the end would write "extra" a second
        // time after "data".
        return;
    }
    if (name == "publishSettings")
    {
        qsdoc::compileChunkedRecord(
            qsdoc::publishSettingsDescription(), item, out, path, "the publish settings", {},
            [](const json& part, const std::string& partPath, CTarnoSerializer& partOut)
            {
                // Only numbered chunks are taken here, which is the form the dumper gives to each
                // chunk nested in the publish settings.
                if (!writeRaw(part, partPath, partOut))
                    throw CQsdocError(child(partPath, "chunk"),
                                      "\"" + chunkName(part, partPath) +
                                          "\" does not belong in the publish settings");
            });
        return;
    }
    if (name == "globalScript")
    {
        writeInt(item, "value", path, out);
        writeText(item, "script", path, out);
    }
    else if (name == "currentScene")
        writeInt(item, "index", path, out);
    else
        throw CQsdocError(child(path, "chunk"), "\"" + name + "\" does not belong in the document");
    writeExtra(item, path, out);
}

// Called for a chunk inside a scene record with no chunk open yet, unlike the writers called by
// items. It therefore tries the numbered form itself and opens and closes the node tree chunk.
void CDocumentCompiler::sceneItem(const json& item, const std::string& path,
                                  CTarnoSerializer& out) const
{
    if (writeRaw(item, path, out))
        return;
    const std::string name = chunkName(item, path);
    if (name != "nodeTree")
        throw CQsdocError(child(path, "chunk"), "\"" + name + "\" does not belong in this scene");
    out.beginChunk(TAG_NODE_TREE);
    items(field(item, "items", path), child(path, "items"), out, &CDocumentCompiler::nodeTreeItem);
    out.endChunk();
}

// items has already written any numbered chunk, so what arrives here has a name, and "node" is the
// only one allowed. These nodes are at depth 0.
void CDocumentCompiler::nodeTreeItem(const json& item, const std::string& path,
                                     CTarnoSerializer& out) const
{
    if (chunkName(item, path) != "node")
        throw CQsdocError(child(path, "chunk"), "a node tree holds nodes");
    node(item, path, out, 0);
}

// Writes the type code, the common fields, a body if one has to be added, then the nested chunks.
// Depth starts at 0 and grows by one per nested node; a node at exactly MaxNodeDepth still passes.
// The dumper applies the same limit, so what is written here can be dumped again.
void CDocumentCompiler::node(const json& item, const std::string& path, CTarnoSerializer& out,
                             s32 depth) const
{
    // The reader takes no deeper trees, and the compiler's stack holds a level per node.
    if (depth > CTarnoDocumentLoader::MaxNodeDepth)
        throw CQsdocError(path, "nodes nest deeper than " +
                                    std::to_string(CTarnoDocumentLoader::MaxNodeDepth) + " levels");
    out.writeInt32(
        static_cast<s32>(qsdoc::typeCodeFromJson(field(item, "type", path), child(path, "type"))));
    // The merged copy serves the common fields only. "type" and "items" are read from item, since
    // the copy does not hold them.
    const json common = withDefaults(item, nodeDefaults());
    writeInt(common, "id", path, out);
    writeText(common, "name", path, out);
    writeVector(common, "position", 3, path, out);
    writeVector(common, "rotation", 3, path, out);
    writeVector(common, "scale", 3, path, out);
    writeBool(common, "visible", path, out);
    writeInt(common, "culling", path, out);
    // The type code decides which body form applies to the items below.
    const json& type = field(item, "type", path);
    // A named constant rather than a temporary: with two lvalues to choose from, list refers to
    // the item's own array and the subtree is not copied at each level.
    static const json noItems = json::array();
    const json& list = item.contains("items") ? item["items"] : noItems;
    // Has to run before items, so that an added body comes ahead of the child nodes.
    writeMissingBody(item, list, path, out);
    items(list, child(path, "items"), out,
          [&](const json& entry, const std::string& entryPath, CTarnoSerializer& entryOut)
          { nodeItem(entry, entryPath, entryOut, type, depth); });
}

// Writes nothing if "noBody" is true, the type has no codec, "items" is not a list or a body is
// already there. A wrong "items" is left for items to report, right after this call.
void CDocumentCompiler::writeMissingBody(const json& item, const json& list,
                                         const std::string& path, CTarnoSerializer& out) const
{
    // The player creates a node only from its body: one left out is a new node's, ahead of
    // the children so that they attach to it. "noBody" keeps a record that had none.
    if (item.contains(qsdoc::NoBodyMember) &&
        qsdoc::boolFromJson(item[qsdoc::NoBodyMember], child(path, qsdoc::NoBodyMember)) != 0)
        return;
    const qsdoc::SJsonBodyCodec* codec = qsdoc::findNodeBodyCodec(
        qsdoc::typeCodeFromJson(field(item, "type", path), child(path, "type")));
    if (!codec || !list.is_array())
        return;
    for (const json& entry : list)
    {
        // These entries have not been checked yet, so one that is no object or has no "chunk" must
        // be passed over here; items rejects it later.
        const json* chunk =
            entry.is_object() && entry.contains("chunk") ? &entry["chunk"] : nullptr;
        // A body counts whether given by name or by tag number. Missing the numbered form would
        // give the node two bodies.
        if (chunk && (*chunk == "body" || *chunk == TAG_NODE_BODY))
            return;
    }
    CTarnoSerializer body;
    try
    {
        // The item holds nothing but its chunk name, so the codec has to manage without any given
        // field, or throw.
        qsdoc::compileBody(codec, {{"chunk", "body"}}, body, "body");
    }
    catch (const CQsdocError& error)
    {
        // The "body" path above exists nowhere in the JSON, so the error is raised again with the
        // node's path and the first message appended.
        throw CQsdocError(path, std::string("has no body, which the player needs to make the "
                                            "node, and a new one cannot be written: ") +
                                    error.what());
    }
    out.beginChunk(TAG_NODE_BODY);
    out.writeBytes(body.data().data(), static_cast<u32>(body.data().size()));
    out.endChunk();
}

// Writes the body of a named chunk inside a node; items has opened the chunk. nodeType belongs to
// the node that holds the item, because a body does not say which form it has.
void CDocumentCompiler::nodeItem(const json& item, const std::string& path, CTarnoSerializer& out,
                                 const json& nodeType, s32 depth) const
{
    const std::string name = chunkName(item, path);
    if (name == "node")
        node(item, path, out, depth + 1);
    else if (name == "body")
    {
        // The presence of "ambient" selects the four-float form, whatever the node's type. The
        // dumper produces it for a body at depth 0 whose type has no codec.
        if (item.contains("ambient"))
        {
            writeVector(item, "ambient", 4, path, out);
            writeExtra(item, path, out);
        }
        else
            qsdoc::compileBody(
                qsdoc::findNodeBodyCodec(qsdoc::typeCodeFromJson(nodeType, child(path, "type"))),
                item, out, path);
    }
    else if (name == "material")
        material(item, path, out);
    else if (name == "behaviour")
    {
        // Written ahead of the body and also used to pick its codec, so the dumper can make the
        // same choice from the first four bytes.
        const s32 typeId = intField(item, "typeId", path);
        out.writeInt32(typeId);
        qsdoc::compileBody(qsdoc::findBehaviourCodec(typeId), item, out, path);
    }
    else if (name == "metadata")
        qsdoc::compileBody(&qsdoc::MetaDataCodec, item, out, path);
    else
        throw CQsdocError(child(path, "chunk"), "\"" + name + "\" does not belong in a node");
}

// The order of the writes is the record layout. With four empty texture names it takes 77 bytes: 4
// for the type, 16 for colours, 12 for floats, 9 for the flags and zBuffer, and 9 for each of the
// four layers.
void CDocumentCompiler::material(const json& given, const std::string& path, CTarnoSerializer& out)
{
    const json item = completeMaterial(given, path);
    writeInt(item, "type", path, out);
    for (const char* colour : {"ambient", "diffuse", "emissive", "specular"})
        writeColor(item, colour, path, out);
    for (const char* value : {"shininess", "param", "param2"})
        writeFloat(item, value, path, out);
    for (const char* flag : {"wireframe", "gouraud", "lighting", "zWrite"})
        writeBool(item, flag, path, out);
    const s32 zBuffer = intField(item, "zBuffer", path);
    // zBuffer is a number between two groups of flags, not a flag itself. Without the check, 256
    // would be stored as 0.
    if (zBuffer < 0 || zBuffer > 255)
        throw CQsdocError(child(path, "zBuffer"), "expected a byte");
    out.writeUInt8(static_cast<u8>(zBuffer));
    for (const char* flag : {"backfaceCulling", "frontfaceCulling", "fog", "normalizeNormals"})
        writeBool(item, flag, path, out);
    // completeMaterial has already padded the list to four, so a material with fewer layers passes
    // here.
    const json& layers = arrayField(item, "layers", 4, path);
    for (size_t i = 0; i < 4; ++i)
    {
        const std::string layerPath = child(child(path, "layers"), std::to_string(i));
        writeText(layers[i], "texture", layerPath, out);
        for (const char* flag : {"bilinear", "trilinear", "anisotropic"})
            writeBool(layers[i], flag, layerPath, out);
        const s32 wrap = intField(layers[i], "wrap", layerPath);
        // The field is 16 bits wide: 70000 would otherwise be stored as 4464.
        if (wrap < 0 || wrap > 0xFFFF)
            throw CQsdocError(child(layerPath, "wrap"), "expected a 16-bit value");
        out.writeUInt16(static_cast<u16>(wrap));
    }
    writeExtra(item, path, out);
}

// Gets a file's bytes from the first source present, in this order: "text", "data", a mesh or
// model, then "file" on disk. A later source beside an earlier one is ignored, so "file" is read
// only when the item holds none of the others.
std::vector<u8> CDocumentCompiler::fileData(const json& item, const std::string& path) const
{
    if (item.contains("text"))
    {
        const std::string text = qsdoc::stringFromJson(item["text"], child(path, "text"));
        return std::vector<u8>(text.begin(), text.end());
    }
    if (item.contains("data"))
        return qsdoc::bytesFromJson(item["data"], child(path, "data"));
    if (item.contains("mesh") || item.contains("model"))
        return qsdoc::compileMeshFile(item, path);
    const std::string name = qsdoc::stringFromJson(field(item, "file", path), child(path, "file"));
    // A name starting with a slash is used as it is. Others are appended to BaseFolder with no
    // separator added, so BaseFolder must be empty or end with one.
    const std::string fullName = !name.empty() && name[0] == '/' ? name : BaseFolder + name;
    // An embedded file's size is an int32; a folder or a device is no file to embed.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(fullName, error);
    if (error || !std::filesystem::is_regular_file(status))
        throw CQsdocError(child(path, "file"), "cannot read " + fullName + ": not a file");
    // On failure file_size returns the largest value of its type, so an error ends up here as
    // well. A file of exactly 2147483647 bytes still passes.
    if (std::filesystem::file_size(fullName, error) > u64(INT32_MAX) || error)
        throw CQsdocError(child(path, "file"), fullName + " is too large to embed");
    std::ifstream in(fullName, std::ios::binary);
    if (!in)
        throw CQsdocError(child(path, "file"), "cannot read " + fullName);
    return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes the kind, the name, the size and the data, in that order. The data is fetched in full
// before the size is written, since the size precedes it.
void CDocumentCompiler::embeddedFile(const json& item, const std::string& path,
                                     CTarnoSerializer& out) const
{
    if (chunkName(item, path) != "file")
        throw CQsdocError(child(path, "chunk"), "the embedded files table holds files");
    static const char* const kindNames[] = {"texture", "sound", "mesh", "script"};
    const json& kind = field(item, "kind", path);
    // Stays -1 until a name matches. Each name stands for one bit, so "mesh" is 1 << 2 = 4 and
    // "script" is 8. A kind given as a number is written unchanged, which allows combined bits
    // such as 12; the dumper's "kindName" is not read.
    s32 kindValue = -1;
    if (kind.is_string())
    {
        for (int bit = 0; bit < 4; ++bit)
            if (kind.get<std::string>() == kindNames[bit])
                kindValue = 1 << bit;
        if (kindValue < 0)
            throw CQsdocError(child(path, "kind"), "expected texture, sound, mesh or script");
    }
    else
        kindValue = qsdoc::intFromJson(kind, child(path, "kind"));
    out.writeInt32(kindValue);
    writeText(item, "name", path, out);
    const std::vector<u8> data = fileData(item, path);
    s32 size = static_cast<s32>(data.size());
    if (item.contains("size"))
    {
        // "size" may be left out; if given it must match the data. The exception is a negative
        // size with no data, which the dumper keeps as found: -1 with no bytes is written back as
        // -1, while 5 with three bytes throws.
        const s32 stored = intField(item, "size", path);
        if (stored != size && !(data.empty() && stored < 0))
            throw CQsdocError(child(path, "size"), "does not match the data's " +
                                                       std::to_string(data.size()) + " bytes");
        size = stored;
    }
    out.writeInt32(size);
    out.writeBytes(data.data(), static_cast<u32>(data.size()));
    writeExtra(item, path, out);
}
