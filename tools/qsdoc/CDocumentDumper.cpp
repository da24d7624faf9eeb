/*
 * Reads a binary document and builds the JSON form that CDocumentCompiler turns back into bytes.
 * dump checks the header and the order of the top chunks, then items walks the chunks at each
 * level and passes every body to the method for that level, with node and nodeItem calling each
 * other down the tree. The reader's position is the shared state: fields must be read in exactly
 * the order they were written. What has no described form is kept as bytes under "data", "extra"
 * or "trailing", so that it is not lost when the document is compiled again.
 */
#include "tools/qsdoc/CDocumentDumper.h"

#include "document/CTarnoDocumentLoader.h"
#include "record/CTarnoDeserializer.h"
#include "record/ETarnoChunkTag.h"
#include "tools/qsdoc/CJsonByteReader.h"
#include "tools/qsdoc/CQsdocError.h"
#include "tools/qsdoc/QsdocDocumentRecords.h"
#include "tools/qsdoc/TarnoJsonCodecs.h"
#include "tools/qsdoc/TarnoMeshJsonCodecs.h"

#include <functional>

using namespace irr;
using qsdoc::json;

namespace
{

//! Every nested chunk of in, each turned into an item by one.
json items(CJsonByteReader& in, const std::function<json(u16, CJsonByteReader&)>& one)
{
    // Keeps the chunks in file order. The callback gets a reader for one chunk's body, and
    // whatever it leaves unread there appears nowhere in the result, so callbacks for fixed
    // records end with withExtra.
    json list = json::array();
    while (!in.atEnd())
    {
        size_t end = 0;
        const u16 tag = in.readChunkHeader(end);
        CJsonByteReader body = in.body(end);
        list.push_back(one(tag, body));
    }
    return list;
}

// The tag stays a number, which is how the compiler's writeRaw recognises a chunk to copy without
// interpreting it.
json raw(u16 tag, CJsonByteReader& in)
{
    return json{{"chunk", tag}, {"data", qsdoc::bytesToJson(in.readRest())}};
}

//! Keeps what a fixed record leaves unread.
json& withExtra(json& item, CJsonByteReader& in)
{
    // "extra" is added only when bytes are left, so a record that was read completely does not get
    // the member.
    if (!in.atEnd())
        item["extra"] = qsdoc::bytesToJson(in.readRest());
    return item;
}

} // namespace

json CDocumentDumper::dump() const
{
    CJsonByteReader in(Data, 0, Data.size());
    json out;
    out["format"] = "quillstone-document";
    const std::vector<u8> tag = in.readBytes(4);
    const std::string tagText(tag.begin(), tag.end());
    // Checked before anything else is read, so another kind of file is refused at offset 0 instead
    // of failing later on a senseless chunk.
    if (tagText != "tarn" && tagText != "tarN")
        throw CQsdocError::atOffset(0,
                                    "not a document: the header tag is not \"tarn\" or \"tarN\"");
    const std::vector<u8> version = in.readBytes(4);
    // The entries of a braced list are evaluated from left to right, and the version bytes were
    // taken above, so readInt32 gets the four bytes that follow them.
    out["header"] = {{"tag", tagText},
                     {"version", qsdoc::stringToJson(std::string(version.begin(), version.end()))},
                     {"reserved", in.readInt32()}};

    // Taken before the chunk header is read, so that an error points to the start of the chunk,
    // offset 12, and not into its body.
    const size_t documentAt = in.position();
    size_t end = 0;
    const u16 first = in.readChunkHeader(end);
    if (first != TAG_DOCUMENT)
        throw CQsdocError::atOffset(static_cast<long>(documentAt),
                                    "the first chunk has tag " + std::to_string(first) +
                                        ", not the document chunk (1)");
    CJsonByteReader document = in.body(end);
    out["document"] =
        items(document, [this](u16 t, CJsonByteReader& b) { return documentItem(t, b); });

    // Only the embedded files chunk may follow the document chunk; what follows it is kept.
    if (!in.atEnd())
    {
        const size_t filesAt = in.position();
        size_t filesEnd = 0;
        const u16 filesTag = in.readChunkHeader(filesEnd);
        if (filesTag != TAG_EMBEDDED_FILES)
            throw CQsdocError::atOffset(static_cast<long>(filesAt),
                                        "the document chunk is followed by chunk " +
                                            std::to_string(filesTag) +
                                            ", not the embedded files chunk (12)");
        CJsonByteReader files = in.body(filesEnd);
        out["embeddedFiles"] = embeddedFiles(files);
    }
    // Reached with bytes left only after an embedded files chunk; anything else behind the
    // document chunk has been refused above.
    if (!in.atEnd())
        out["trailing"] = qsdoc::bytesToJson(in.readRest());
    return out;
}

json CDocumentDumper::documentItem(u16 tag, CJsonByteReader& in) const
{
    json item;
    switch (tag)
    {
    case TAG_SCENE:
    {
        item["chunk"] = "scene";
        const s32 type = in.readInt32();
        item["sceneType"] = type;
        // A described scene is split into its fields and nested chunks, of which only the node
        // tree is taken apart further. For other types the bytes after the type number are kept
        // whole.
        if (qsdoc::isDescribedSceneType(type))
            qsdoc::dumpChunkedRecord(qsdoc::sceneDescription(type), in, item,
                                     [this](u16 t, CJsonByteReader& b)
                                     { return t == TAG_NODE_TREE ? nodeTree(b, 0) : raw(t, b); });
        else
            item["data"] = qsdoc::bytesToJson(in.readRest());
        return item;
    }
    case TAG_PUBLISH_SETTINGS:
        item["chunk"] = "publishSettings";
        // With raw as the callback, each nested chunk keeps its number, the only form the compiler
        // accepts in this place.
        qsdoc::dumpChunkedRecord(qsdoc::publishSettingsDescription(), in, item, raw);
        return item;
    case TAG_GLOBAL_SCRIPT:
        item["chunk"] = "globalScript";
        item["value"] = in.readInt32();
        item["script"] = qsdoc::stringToJson(in.readString());
        return withExtra(item, in);
    case TAG_CURRENT_SCENE:
        item["chunk"] = "currentScene";
        item["index"] = in.readInt32();
        return withExtra(item, in);
    default:
        return raw(tag, in);
    }
}

// depth goes unchanged to the nodes directly in the tree, so they are roots at the depth the
// caller gives, which is 0 for a scene.
json CDocumentDumper::nodeTree(CJsonByteReader& in, s32 depth) const
{
    json item;
    item["chunk"] = "nodeTree";
    item["items"] = items(in, [this, depth](u16 tag, CJsonByteReader& b)
                          { return tag == TAG_NODE ? node(b, depth) : raw(tag, b); });
    return item;
}

// The depth check comes before any read and bounds the recursion through nodeItem, so a deeply
// nested file ends in an error instead of exhausting the stack.
json CDocumentDumper::node(CJsonByteReader& in, s32 depth) const
{
    if (depth > CTarnoDocumentLoader::MaxNodeDepth)
        in.fail("node records nested deeper than " +
                std::to_string(CTarnoDocumentLoader::MaxNodeDepth));
    json item;
    item["chunk"] = "node";
    const u32 typeCode = in.readUInt32();
    item["type"] = qsdoc::typeCodeToJson(typeCode);
    item["id"] = in.readInt32();
    item["name"] = qsdoc::stringToJson(in.readString());
    item["position"] = qsdoc::floatsToJson(in, 3);
    item["rotation"] = qsdoc::floatsToJson(in, 3);
    item["scale"] = qsdoc::floatsToJson(in, 3);
    item["visible"] = qsdoc::boolToJson(in.readUInt8());
    item["culling"] = in.readInt32();
    // Set by the callback while the chunks are walked. Each node has its own flag, so a child's
    // body does not count for its parent.
    bool hasBody = false;
    item["items"] = items(in,
                          [this, typeCode, depth, &hasBody](u16 tag, CJsonByteReader& b)
                          {
                              hasBody = hasBody || tag == TAG_NODE_BODY;
                              return nodeItem(tag, b, typeCode, depth);
                          });
    // Without this mark the compiler's writeMissingBody would add a new body and the record would
    // change. Types without a codec need no mark, since no body is added for them.
    if (!hasBody && qsdoc::findNodeBodyCodec(typeCode))
        item[qsdoc::NoBodyMember] = true;
    return item;
}

json CDocumentDumper::nodeItem(u16 tag, CJsonByteReader& in, u32 typeCode, s32 depth) const
{
    json item;
    switch (tag)
    {
    case TAG_NODE:
        return node(in, depth + 1);
    case TAG_NODE_BODY:
    {
        const qsdoc::SJsonBodyCodec* codec = qsdoc::findNodeBodyCodec(typeCode);
        // Four floats take 16 bytes, so a shorter body goes to dumpBody instead. A type with a
        // codec is read by that codec even at depth 0.
        if (!codec && depth == 0 && in.remaining() >= 16)
        {
            // The root record's body: the scene's ambient light.
            item["chunk"] = "body";
            item["ambient"] = qsdoc::floatsToJson(in, 4);
            return withExtra(item, in);
        }
        item["chunk"] = "body";
        // dumpBody receives all remaining bytes, so nothing is left for withExtra to collect.
        item.update(qsdoc::dumpBody(codec, in.readRest()));
        return item;
    }
    case TAG_MATERIAL:
        return material(in);
    case TAG_BEHAVIOUR:
    {
        // Too short to hold the int32 type id, so the chunk is kept by number and can still be
        // written back.
        if (in.remaining() < 4)
            return raw(tag, in);
        item["chunk"] = "behaviour";
        const s32 typeId = in.readInt32();
        item["typeId"] = typeId;
        item.update(qsdoc::dumpBody(qsdoc::findBehaviourCodec(typeId), in.readRest()));
        return item;
    }
    case TAG_METADATA:
        item["chunk"] = "metadata";
        item.update(qsdoc::dumpBody(&qsdoc::MetaDataCodec, in.readRest()));
        return item;
    default:
        return raw(tag, in);
    }
}

// The reads follow the order of CDocumentCompiler::material, which also calls this, through its
// defaults, to learn what a new material looks like. A field added here must be written there at
// the same place.
json CDocumentDumper::material(CJsonByteReader& in)
{
    json item;
    item["chunk"] = "material";
    item["type"] = in.readInt32();
    for (const char* colour : {"ambient", "diffuse", "emissive", "specular"})
        item[colour] = qsdoc::colorToJson(in.readUInt32());
    item["shininess"] = qsdoc::floatToJson(in.readFloat32());
    item["param"] = qsdoc::floatToJson(in.readFloat32());
    item["param2"] = qsdoc::floatToJson(in.readFloat32());
    item["wireframe"] = qsdoc::boolToJson(in.readUInt8());
    item["gouraud"] = qsdoc::boolToJson(in.readUInt8());
    item["lighting"] = qsdoc::boolToJson(in.readUInt8());
    item["zWrite"] = qsdoc::boolToJson(in.readUInt8());
    item["zBuffer"] = in.readUInt8();
    item["backfaceCulling"] = qsdoc::boolToJson(in.readUInt8());
    item["frontfaceCulling"] = qsdoc::boolToJson(in.readUInt8());
    item["fog"] = qsdoc::boolToJson(in.readUInt8());
    item["normalizeNormals"] = qsdoc::boolToJson(in.readUInt8());
    json layers = json::array();
    // The record stores no layer count: there are always four, and unused ones are present as
    // well.
    for (int i = 0; i < 4; ++i)
    {
        json layer;
        layer["texture"] = qsdoc::stringToJson(in.readString());
        layer["bilinear"] = qsdoc::boolToJson(in.readUInt8());
        layer["trilinear"] = qsdoc::boolToJson(in.readUInt8());
        layer["anisotropic"] = qsdoc::boolToJson(in.readUInt8());
        layer["wrap"] = in.readUInt16();
        layers.push_back(layer);
    }
    item["layers"] = layers;
    return withExtra(item, in);
}

json CDocumentDumper::embeddedFiles(CJsonByteReader& in) const
{
    return items(in, [this](u16 tag, CJsonByteReader& b)
                 { return tag == TAG_EMBEDDED_FILE ? embeddedFile(b) : raw(tag, b); });
}

json CDocumentDumper::embeddedFile(CJsonByteReader& in) const
{
    static const char* const kindNames[] = {"texture", "sound", "mesh", "script"};
    json item;
    item["chunk"] = "file";
    const s32 kind = in.readInt32();
    item["kind"] = kind;
    // Names the lowest bit set, for the human reader: 12 has bits 4 and 8 and is shown as "mesh".
    // "kind" keeps the full number, which is what the compiler reads.
    for (int bit = 0; bit < 4; ++bit)
        if (kind & (1 << bit))
        {
            item["kindName"] = kindNames[bit];
            break;
        }
    item["name"] = qsdoc::stringToJson(in.readString());
    const s32 size = in.readInt32();
    item["size"] = size;
    // A negative size is read as no data, but "size" keeps the stored value so that the compiler
    // can write it again.
    const std::vector<u8> data = in.readBytes(size > 0 ? static_cast<size_t>(size) : 0);
    const std::string text(data.begin(), data.end());
    const json asText = qsdoc::stringToJson(text);
    // The script bit is tested first, so kind 12 becomes text if its bytes convert to a JSON
    // string. Otherwise data is taken as a mesh only if the mesh bit is set without texture or
    // sound, (kind & 7) == 4, and there are bytes to read; the rest stays as plain data.
    if ((kind & 8) && asText.is_string())
        item["text"] = asText;
    else if ((kind & 7) == 4 && !data.empty())
        item.update(qsdoc::dumpBody(&qsdoc::MeshFileCodec, data));
    else
        item["data"] = qsdoc::bytesToJson(data);
    return withExtra(item, in);
}
