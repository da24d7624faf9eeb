/*
 * Converts mesh data between its nested chunks and JSON: mesh node bodies, embedded mesh files and
 * metadata entries. Dumping goes through dumpItems, which hands each chunk to a small function
 * that names the tags it knows; compiling goes through compileItems, which calls the matching
 * function by chunk name and wraps the bytes it wrote in a chunk. Those functions nest the same
 * way as the data: node, mesh, buffer, then material, indices and vertices. Unknown tags pass
 * through as numbers with raw bytes. Mesh nodes and mesh files can also be compiled from a model
 * file, which CModelImports loads and CTarnoMeshWriter writes.
 */
#include "tools/qsdoc/TarnoMeshJsonCodecs.h"

#include "record/CTarnoMeshWriter.h"
#include "record/CTarnoSerializer.h"
#include "record/ETarnoChunkTag.h"
#include "record/ETarnoMeshChunks.h"
#include "record/ITarnoMetaDataEntry.h"
#include "tools/qsdoc/CDocumentCompiler.h"
#include "tools/qsdoc/CDocumentDumper.h"
#include "tools/qsdoc/CJsonByteReader.h"
#include "tools/qsdoc/CModelImports.h"
#include "tools/qsdoc/CQsdocError.h"

#include <functional>
#include <iterator>
#include <memory>

using namespace irr;

namespace qsdoc
{

namespace
{

// Both arrays are indexed by the vertex tag minus ETMC_VERTICES_STANDARD, so their order must
// follow the tags. The sizes are bytes per vertex: 36, 44 and 60 are 9, 11 and 15 values of 4
// bytes.
const char* const VERTEX_TYPES[] = {"standard", "2tcoords", "tangents"};
const u32 VERTEX_SIZES[] = {36, 44, 60};

using ItemDumper = std::function<json(u16, CJsonByteReader&)>;
using ItemCompiler =
    std::function<u16(const std::string&, const json&, const std::string&, CTarnoSerializer&)>;

//! Nested chunks as items; a tag the dumper does not name stays raw.
json dumpItems(CJsonByteReader& in, const ItemDumper& one)
{
    json list = json::array();
    while (!in.atEnd())
    {
        size_t end = 0;
        const u16 tag = in.readChunkHeader(end);
        CJsonByteReader body = in.body(end);
        json item = one(tag, body);
        // A null from the dumper means a tag it does not name, and it must not have read anything
        // by then, because the raw form holds only what is left in body. Bytes left over after a
        // named chunk go to "extra" instead of being lost.
        if (item.is_null())
            item = json{{"chunk", tag}, {"data", bytesToJson(body.readRest())}};
        else if (!body.atEnd())
            item["extra"] = bytesToJson(body.readRest());
        list.push_back(item);
    }
    return list;
}

//! Items back into chunks: raw ones by tag number, named ones through one,
//! which writes the body and returns the tag.
void compileItems(const json& object, const std::string& path, CTarnoSerializer& out,
                  const ItemCompiler& one)
{
    if (!object.contains("items"))
        return;
    const json& list = object["items"];
    const std::string listPath = child(path, "items");
    if (!list.is_array())
        throw CQsdocError(listPath, "expected an array");
    for (size_t i = 0; i < list.size(); ++i)
    {
        const std::string itemPath = child(listPath, std::to_string(i));
        const json& item = list[i];
        const json& chunk = field(item, "chunk", itemPath);
        // The body is collected apart because the tag has to be known before beginChunk, and a
        // named item's tag comes back only after one has written the body.
        CTarnoSerializer body;
        u16 tag = 0;
        if (chunk.is_string())
        {
            tag = one(chunk.get<std::string>(), item, itemPath, body);
            // Extra bytes go last, as dumpItems took them from behind the named fields.
            if (item.contains("extra"))
            {
                const std::vector<u8> extra =
                    bytesFromJson(item["extra"], child(itemPath, "extra"));
                body.writeBytes(extra.data(), static_cast<u32>(extra.size()));
            }
        }
        else
        {
            const s32 number = intFromJson(chunk, child(itemPath, "chunk"));
            // Checked before the cast, which would turn 65536 into tag 0.
            if (number < 0 || number > 0xFFFF)
                throw CQsdocError(child(itemPath, "chunk"), "a chunk tag is 0 to 65535");
            tag = static_cast<u16>(number);
            const std::vector<u8> data =
                bytesFromJson(field(item, "data", itemPath), child(itemPath, "data"));
            body.writeBytes(data.data(), static_cast<u32>(data.size()));
        }
        out.beginChunk(tag);
        out.writeBytes(body.data().data(), static_cast<u32>(body.data().size()));
        out.endChunk();
    }
}

// Being noreturn lets the compile functions end on this call without returning a tag.
[[noreturn]] void unknownChunk(const std::string& name, const std::string& path)
{
    throw CQsdocError(child(path, "chunk"), "\"" + name + "\" does not belong here");
}

s32 intField(const json& item, const char* name, const std::string& path)
{
    return intFromJson(field(item, name, path), child(path, name));
}

f32 floatField(const json& item, const char* name, const std::string& path)
{
    return floatFromJson(field(item, name, path), child(path, name));
}

void writeText(CTarnoSerializer& out, const json& item, const char* name, const std::string& path)
{
    const std::string text = stringFromJson(field(item, name, path), child(path, name));
    out.writeInt32(static_cast<s32>(text.size()));
    out.writeBytes(text.data(), static_cast<u32>(text.size()));
}

//! Arrays of numbers of a fixed width: keys, weights, matrices.
json floatRows(CJsonByteReader& in, s32 count, const std::function<json(CJsonByteReader&)>& row)
{
    // A negative count would otherwise just skip the loop and pass for an empty list.
    if (count < 0)
        in.fail("negative count");
    json rows = json::array();
    for (s32 i = 0; i < count; ++i)
        rows.push_back(row(in));
    return rows;
}

const json& arrayField(const json& item, const char* name, const std::string& path)
{
    const json& value = field(item, name, path);
    if (!value.is_array())
        throw CQsdocError(child(path, name), "expected an array");
    return value;
}

// --- mesh buffers (tag 15)
// --------------------------------------------------------------

json dumpBufferItem(u16 tag, CJsonByteReader& in)
{
    json item;
    if (tag == ETMC_MATERIAL)
        return CDocumentDumper::material(in);
    if (tag == ETMC_INDICES)
    {
        item["chunk"] = "indices";
        // The count is for the reader of the document: compileIndices does not look at it. An
        // index has 2 bytes, so 12 bytes of data show 6.
        item["count"] = in.remaining() / 2;
        item["data"] = bytesToJson(in.readRest());
        return item;
    }
    // Works only while the three vertex tags are consecutive; the difference then picks the name
    // and the size. With 360 bytes of standard vertices the count is 360 / 36 = 10, and the data
    // is kept whole even if it does not divide evenly.
    if (tag >= ETMC_VERTICES_STANDARD && tag <= ETMC_VERTICES_TANGENTS)
    {
        const u32 type = tag - ETMC_VERTICES_STANDARD;
        item["chunk"] = "vertices";
        item["vertexType"] = VERTEX_TYPES[type];
        item["count"] = in.remaining() / VERTEX_SIZES[type];
        item["data"] = bytesToJson(in.readRest());
        return item;
    }
    return json();
}

json dumpBuffer(CJsonByteReader& in)
{
    json item;
    item["chunk"] = "buffer";
    item["box"] = floatsToJson(in, 6);
    item["items"] = dumpItems(in, dumpBufferItem);
    return item;
}

//! Vertices as rows of numbers, in the order of the engine's vertex structure
//! (colour as "0xAARRGGBB"), or as raw bytes under "data".
void compileVertices(const json& item, u32 type, const std::string& path, CTarnoSerializer& out)
{
    if (item.contains("data"))
    {
        const std::vector<u8> bytes = bytesFromJson(item["data"], child(path, "data"));
        out.writeBytes(bytes.data(), static_cast<u32>(bytes.size()));
        return;
    }
    // Each value takes 4 bytes, so a standard vertex is a row of 9 and a tangents vertex a row of
    // 15.
    const u32 width = VERTEX_SIZES[type] / 4;
    const json& rows = arrayField(item, "values", path);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const std::string rowPath = child(child(path, "values"), std::to_string(i));
        if (!rows[i].is_array() || rows[i].size() != width)
            throw CQsdocError(rowPath, "a vertex has " + std::to_string(width) + " values");
        for (u32 v = 0; v < width; ++v)
        {
            const std::string valuePath = child(rowPath, std::to_string(v));
            // Value 6 comes after three position and three normal floats in each of the vertex
            // types. It is a packed colour, so its 32 bits are written as an integer; going
            // through a float would alter them.
            if (v == 6)
                out.writeInt32(static_cast<s32>(colorFromJson(rows[i][v], valuePath)));
            else
                out.writeFloat32(floatFromJson(rows[i][v], valuePath));
        }
    }
}

// Takes "data" as it is, else packs "values" into 16-bit indices. The dump side gives only "data",
// so "values" is for documents written by hand.
void compileIndices(const json& item, const std::string& path, CTarnoSerializer& out)
{
    if (item.contains("data"))
    {
        const std::vector<u8> bytes = bytesFromJson(item["data"], child(path, "data"));
        out.writeBytes(bytes.data(), static_cast<u32>(bytes.size()));
        return;
    }
    const json& values = arrayField(item, "values", path);
    for (size_t i = 0; i < values.size(); ++i)
    {
        const s32 index = intFromJson(values[i], child(child(path, "values"), std::to_string(i)));
        if (index < 0 || index > 0xFFFF)
            throw CQsdocError(child(path, "values"), "indices are 0 to 65535");
        out.writeUInt16(static_cast<u16>(index));
    }
}

u16 compileBufferItem(const std::string& name, const json& item, const std::string& path,
                      CTarnoSerializer& out)
{
    if (name == "material")
    {
        CDocumentCompiler::material(item, path, out);
        return ETMC_MATERIAL;
    }
    if (name == "indices")
    {
        compileIndices(item, path, out);
        return ETMC_INDICES;
    }
    if (name == "vertices")
    {
        const std::string type =
            stringFromJson(field(item, "vertexType", path), child(path, "vertexType"));
        // The position of the name in VERTEX_TYPES is also the offset of the tag, the reverse of
        // dumpBufferItem: "2tcoords" is found at 1 and gives ETMC_VERTICES_STANDARD + 1.
        for (u32 t = 0; t < 3; ++t)
            if (type == VERTEX_TYPES[t])
            {
                compileVertices(item, t, path, out);
                return static_cast<u16>(ETMC_VERTICES_STANDARD + t);
            }
        throw CQsdocError(child(path, "vertexType"), "standard, 2tcoords or tangents");
    }
    unknownChunk(name, path);
}

void compileBuffer(const json& item, const std::string& path, CTarnoSerializer& out)
{
    writeFloats(field(item, "box", path), 6, out, child(path, "box"));
    compileItems(item, path, out, compileBufferItem);
}

// --- static meshes (tag 14)
// ---------------------------------------------------------------

json dumpStaticMesh(CJsonByteReader& in)
{
    json item;
    item["chunk"] = "mesh";
    item["box"] = floatsToJson(in, 6);
    // Only buffers get a name at this level; a chunk with another tag comes back null and stays
    // raw.
    item["items"] = dumpItems(in, [](u16 tag, CJsonByteReader& b)
                              { return tag == ETMC_MESH_BUFFER ? dumpBuffer(b) : json(); });
    return item;
}

u16 compileMeshItem(const std::string& name, const json& item, const std::string& path,
                    CTarnoSerializer& out)
{
    if (name != "buffer")
        unknownChunk(name, path);
    compileBuffer(item, path, out);
    return ETMC_MESH_BUFFER;
}

// --- the mesh node body
// --------------------------------------------------------------------

const char* const MESH_NODE_FLAGS[] = {"readOnlyMaterials", "fourthFlag", "collision",
                                       "occludesLight"};
// The flags of a new mesh node.
const u8 MESH_NODE_FLAG_DEFAULTS[] = {0, 1, 1, 1};

// The flag bytes carry no names in the record, so the order of MESH_NODE_FLAGS is their byte
// order, here and in compileMeshNode. Reordering the array would swap the meaning of stored flags.
void dumpMeshNode(CJsonByteReader& in, json& out)
{
    out["box"] = floatsToJson(in, 6);
    for (const char* flag : MESH_NODE_FLAGS)
        out[flag] = boolToJson(in.readUInt8());
    out["items"] =
        dumpItems(in,
                  [](u16 tag, CJsonByteReader& b)
                  {
                      if (tag == ETMC_STATIC_MESH)
                          return dumpStaticMesh(b);
                      if (tag != TAG_TEXT)
                          return json();
                      return json{{"chunk", "text"}, {"text", stringToJson(b.readString())}};
                  });
}

u16 compileMeshNodeItem(const std::string& name, const json& item, const std::string& path,
                        CTarnoSerializer& out)
{
    if (name == "text")
    {
        writeText(out, item, "text", path);
        return TAG_TEXT;
    }
    if (name != "mesh")
        unknownChunk(name, path);
    writeFloats(field(item, "box", path), 6, out, child(path, "box"));
    compileItems(item, path, out, compileMeshItem);
    return ETMC_STATIC_MESH;
}

//! The body's items, then with "model" the model's first frame as the node's
//! own mesh. Left out, the box is the model's and the flags those of a new node.
void compileMeshNode(const json& in, CTarnoSerializer& out, const std::string& path)
{
    // A mesh node owns a static mesh: of an animated model, its first frame.
    scene::IMesh* mesh = nullptr;
    // dumpMeshNode never gives "model", so only documents written by hand get here, and the round
    // trip in dumpBody imports nothing.
    if (in.contains("model"))
    {
        const std::string file = stringFromJson(in["model"], child(path, "model"));
        mesh = CModelImports::current(path).import(file, file, {}, child(path, "model"), true);
    }
    // Owns the imported mesh until the function ends, also when a bad field below throws. With no
    // model the pointer is null and unique_ptr does not call the deleter.
    const std::unique_ptr<scene::IMesh, void (*)(scene::IMesh*)> held(mesh, [](scene::IMesh* m)
                                                                      { m->drop(); });
    // An explicit box wins over the model's own. Without a model there is nothing to take one
    // from, so "box" is required.
    if (mesh && !in.contains("box"))
        out.writeBox3(mesh->getBoundingBox());
    else
        writeFloats(field(in, "box", path), 6, out, child(path, "box"));
    // Each flag falls back on its own: with only "collision" given as false, the bytes are 0, 1,
    // 0, 1.
    for (size_t i = 0; i < std::size(MESH_NODE_FLAGS); ++i)
        out.writeUInt8(in.contains(MESH_NODE_FLAGS[i])
                           ? boolFromJson(in[MESH_NODE_FLAGS[i]], child(path, MESH_NODE_FLAGS[i]))
                           : MESH_NODE_FLAG_DEFAULTS[i]);
    compileItems(in, path, out, compileMeshNodeItem);
    if (mesh)
        CTarnoMeshWriter::writeStaticMesh(out, mesh);
}

// --- embedded mesh files
// ---------------------------------------------------------------------

json matrixJson(CJsonByteReader& in)
{
    json values = json::array();
    for (int i = 0; i < 16; ++i)
        values.push_back(floatToJson(in.readFloat32()));
    return values;
}

json dumpJoint(CJsonByteReader& in)
{
    json item;
    item["chunk"] = "joint";
    item["name"] = stringToJson(in.readString());
    item["local"] = matrixJson(in);
    item["globalInverse"] = matrixJson(in);
    item["parent"] = in.readInt32();
    item["attached"] =
        floatRows(in, in.readInt32(), [](CJsonByteReader& r) { return json(r.readInt32()); });
    const auto vectorKey = [](CJsonByteReader& r) { return floatsToJson(r, 4); };
    item["positionKeys"] = floatRows(in, in.readInt32(), vectorKey);
    item["scaleKeys"] = floatRows(in, in.readInt32(), vectorKey);
    item["rotationKeys"] =
        floatRows(in, in.readInt32(), [](CJsonByteReader& r) { return floatsToJson(r, 5); });
    item["weights"] =
        floatRows(in, in.readInt32(),
                  [](CJsonByteReader& r)
                  {
                      // One weight is 2 + 4 + 4 = 10 bytes and becomes a row of three;
                      // compileJoint writes the three back with the same widths.
                      const u16 buffer = r.readUInt16();
                      const s32 vertex = r.readInt32();
                      return json::array({buffer, vertex, floatToJson(r.readFloat32())});
                  });
    return item;
}

json dumpMeshFileItem(u16 tag, CJsonByteReader& in)
{
    if (tag == ETMC_MESH_BUFFER)
        return dumpBuffer(in);
    if (tag == ETMC_JOINT)
        return dumpJoint(in);
    if (tag != ETMC_ANIMATION_RANGE)
        return json();
    json item;
    item["chunk"] = "range";
    item["name"] = stringToJson(in.readString());
    item["begin"] = floatToJson(in.readFloat32());
    item["end"] = floatToJson(in.readFloat32());
    item["speed"] = floatToJson(in.readFloat32());
    return item;
}

void dumpMeshFile(CJsonByteReader& in, json& out)
{
    json mesh;
    const s32 flags = in.readInt32();
    mesh["flags"] = flags;
    mesh["speed"] = floatToJson(in.readFloat32());
    // Whether the box is in the bytes depends on this bit alone; without the test the reader would
    // take the first chunk's bytes for a box.
    if (flags & ETMF_HAS_BOX)
        mesh["box"] = floatsToJson(in, 6);
    mesh["items"] = dumpItems(in, dumpMeshFileItem);
    out["mesh"] = mesh;
}

// Writes the count, then passes each row with its path to the callback. A width of 0 is for rows
// that are single numbers, and skips the array check.
void writeRows(const json& item, const char* name, size_t width, const std::string& path,
               CTarnoSerializer& out,
               const std::function<void(const json&, const std::string&)>& row)
{
    const json& rows = arrayField(item, name, path);
    out.writeInt32(static_cast<s32>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const std::string rowPath = child(child(path, name), std::to_string(i));
        if (width > 0 && (!rows[i].is_array() || rows[i].size() != width))
            throw CQsdocError(rowPath, "expected an array of " + std::to_string(width));
        row(rows[i], rowPath);
    }
}

// Writes the fields in the order dumpJoint reads them. Nothing in the bytes tells the fields
// apart, so a change of order or row width must be made in both.
void compileJoint(const json& item, const std::string& path, CTarnoSerializer& out)
{
    writeText(out, item, "name", path);
    writeFloats(field(item, "local", path), 16, out, child(path, "local"));
    writeFloats(field(item, "globalInverse", path), 16, out, child(path, "globalInverse"));
    out.writeInt32(intField(item, "parent", path));
    writeRows(item, "attached", 0, path, out,
              [&](const json& v, const std::string& p) { out.writeInt32(intFromJson(v, p)); });
    // Can index v up to its size because writeRows has already made sure that the row is an array
    // of the demanded width.
    const auto floats = [&](const json& v, const std::string& p)
    {
        for (size_t i = 0; i < v.size(); ++i)
            out.writeFloat32(floatFromJson(v[i], child(p, std::to_string(i))));
    };
    writeRows(item, "positionKeys", 4, path, out, floats);
    writeRows(item, "scaleKeys", 4, path, out, floats);
    writeRows(item, "rotationKeys", 5, path, out, floats);
    writeRows(item, "weights", 3, path, out,
              [&](const json& v, const std::string& p)
              {
                  const s32 buffer = intFromJson(v[0], child(p, "0"));
                  if (buffer < 0 || buffer > 0xFFFF)
                      throw CQsdocError(child(p, "0"), "a buffer index is 0 to 65535");
                  out.writeUInt16(static_cast<u16>(buffer));
                  out.writeInt32(intFromJson(v[1], child(p, "1")));
                  out.writeFloat32(floatFromJson(v[2], child(p, "2")));
              });
}

u16 compileMeshFileItem(const std::string& name, const json& item, const std::string& path,
                        CTarnoSerializer& out)
{
    if (name == "buffer")
    {
        compileBuffer(item, path, out);
        return ETMC_MESH_BUFFER;
    }
    if (name == "joint")
    {
        compileJoint(item, path, out);
        return ETMC_JOINT;
    }
    if (name != "range")
        unknownChunk(name, path);
    writeText(out, item, "name", path);
    // These three floats have to stay in this order, the one dumpMeshFileItem reads.
    for (const char* value : {"begin", "end", "speed"})
        out.writeFloat32(floatField(item, value, path));
    return ETMC_ANIMATION_RANGE;
}

void compileMeshFileFields(const json& in, CTarnoSerializer& out, const std::string& path)
{
    const std::string meshPath = child(path, "mesh");
    const json& mesh = field(in, "mesh", path);
    // The flags decide the layout, not the members: with ETMF_HAS_BOX set "box" is required, and
    // without the bit a "box" in the document is ignored.
    const s32 flags = intField(mesh, "flags", meshPath);
    out.writeInt32(flags);
    out.writeFloat32(floatField(mesh, "speed", meshPath));
    if (flags & ETMF_HAS_BOX)
        writeFloats(field(mesh, "box", meshPath), 6, out, child(meshPath, "box"));
    compileItems(mesh, meshPath, out, compileMeshFileItem);
}

// Only a mesh file made from a model uses these ranges; a mesh written out in full has its ranges
// as "range" items. Without "ranges" the import gets an empty list.
std::vector<scene::STarnoAnimationRange> rangesFromJson(const json& item, const std::string& path)
{
    std::vector<scene::STarnoAnimationRange> ranges;
    if (!item.contains("ranges"))
        return ranges;
    const json& list = arrayField(item, "ranges", path);
    for (size_t i = 0; i < list.size(); ++i)
    {
        const std::string rangePath = child(child(path, "ranges"), std::to_string(i));
        scene::STarnoAnimationRange range;
        range.Name =
            stringFromJson(field(list[i], "name", rangePath), child(rangePath, "name")).c_str();
        range.Begin = floatField(list[i], "begin", rangePath);
        range.End = floatField(list[i], "end", rangePath);
        range.Speed = floatField(list[i], "speed", rangePath);
        ranges.push_back(range);
    }
    return ranges;
}

// --- metadata (tag 31)
// ------------------------------------------------------------------------

json dumpRoomMesh(CJsonByteReader& in)
{
    json room;
    room["reserved"] = in.readInt32();
    const s32 width = in.readInt32();
    const s32 height = in.readInt32();
    room["grid"] = json::array({width, height});
    // The cells are there only when both sides are at least 1, and compileRoomMesh has the same
    // condition. A 4 by 3 grid has 12 of them, one byte each; the cast makes the product a size_t,
    // so it is not worked out in s32.
    if (width >= 1 && height >= 1)
        room["cells"] = bytesToJson(in.readBytes(static_cast<size_t>(width) * height));
    json textures = json::array();
    // The number of textures is fixed and not stored, so the loop must take exactly 21 strings to
    // reach the mode after them.
    for (int i = 0; i < 21; ++i)
        textures.push_back(stringToJson(in.readString()));
    room["textures"] = textures;
    room["mode"] = in.readInt32();
    room["extraTexture"] = stringToJson(in.readString());
    room["height"] = floatToJson(in.readFloat32());
    room["offset"] = floatsToJson(in, 3);
    return room;
}

void compileRoomMesh(const json& room, const std::string& path, CTarnoSerializer& out)
{
    out.writeInt32(room.contains("reserved") ? intField(room, "reserved", path) : 0);
    const json& grid = field(room, "grid", path);
    if (!grid.is_array() || grid.size() != 2)
        throw CQsdocError(child(path, "grid"), "expected [width, height]");
    const s32 width = intFromJson(grid[0], child(path, "grid"));
    const s32 height = intFromJson(grid[1], child(path, "grid"));
    out.writeInt32(width);
    out.writeInt32(height);
    if (width >= 1 && height >= 1)
    {
        const std::vector<u8> cells =
            bytesFromJson(field(room, "cells", path), child(path, "cells"));
        // A wrong number of cells would shift each field after them when the record is read, since
        // dumpRoomMesh takes exactly width * height bytes.
        if (cells.size() != static_cast<size_t>(width) * height)
            throw CQsdocError(child(path, "cells"), "one byte per grid cell");
        out.writeBytes(cells.data(), static_cast<u32>(cells.size()));
    }
    const json& textures = arrayField(room, "textures", path);
    // No count is written, so a list of another length would put the mode and the rest in the
    // wrong place.
    if (textures.size() != 21)
        throw CQsdocError(child(path, "textures"), "21 texture names (the first is unused)");
    for (size_t i = 0; i < textures.size(); ++i)
    {
        const std::string name =
            stringFromJson(textures[i], child(child(path, "textures"), std::to_string(i)));
        out.writeString(name.c_str());
    }
    out.writeInt32(intField(room, "mode", path));
    writeText(out, room, "extraTexture", path);
    out.writeFloat32(floatField(room, "height", path));
    writeFloats(field(room, "offset", path), 3, out, child(path, "offset"));
}

void dumpMetaData(CJsonByteReader& in, json& out)
{
    out["items"] = dumpItems(in,
                             [](u16 tag, CJsonByteReader& b)
                             {
                                 // An entry too short for its int32 type is turned away before any
                                 // read, so that dumpItems can keep it raw as a whole.
                                 if (tag != TAG_METADATA_ENTRY || b.remaining() < 4)
                                     return json();
                                 json item;
                                 item["chunk"] = "entry";
                                 const s32 type = b.readInt32();
                                 item["entryType"] = type;
                                 // For other types only the number is read, and dumpItems puts
                                 // what follows into "extra": an entry of 20 bytes gives entryType
                                 // and 16 bytes of extra.
                                 if (type == ETMDE_ROOM_MESH)
                                     item["roomMesh"] = dumpRoomMesh(b);
                                 return item;
                             });
}

// The presence of "roomMesh" decides whether a room follows the type. For other entries the rest
// comes from "extra", which compileItems appends after this returns.
u16 compileMetaDataItem(const std::string& name, const json& item, const std::string& path,
                        CTarnoSerializer& out)
{
    if (name != "entry")
        unknownChunk(name, path);
    const s32 type = intField(item, "entryType", path);
    out.writeInt32(type);
    if (item.contains("roomMesh"))
        compileRoomMesh(item["roomMesh"], child(path, "roomMesh"), out);
    return TAG_METADATA_ENTRY;
}

void compileMetaData(const json& in, CTarnoSerializer& out, const std::string& path)
{
    compileItems(in, path, out, compileMetaDataItem);
}

} // namespace

// The two functions of a pair have to be exact inverses for dumpBody to keep the readable form; a
// byte that changes on the way turns the whole body into raw data.
const SJsonBodyCodec MeshNodeBodyCodec = {dumpMeshNode, compileMeshNode};
const SJsonBodyCodec MetaDataCodec = {dumpMetaData, compileMetaData};
const SJsonBodyCodec MeshFileCodec = {dumpMeshFile, compileMeshFileFields};

// Gives the bytes of an embedded mesh file from either form of the item: written out under "mesh",
// or made from a "model" file, which wins when both are there.
std::vector<u8> compileMeshFile(const json& item, const std::string& path)
{
    CTarnoSerializer out;
    if (!item.contains("model"))
    {
        compileMeshFileFields(item, out, path);
        return out.data();
    }
    const std::string file = stringFromJson(item["model"], child(path, "model"));
    const std::string name = stringFromJson(field(item, "name", path), child(path, "name"));
    scene::IMesh* mesh = CModelImports::current(path).import(file, name, rangesFromJson(item, path),
                                                             child(path, "model"));
    scene::ISkinnedMesh* skinned = dynamic_cast<scene::ISkinnedMesh*>(mesh);
    if (!skinned)
    {
        // The import's reference is given up on this path too, because no owner object would do it
        // when the exception leaves.
        mesh->drop();
        throw CQsdocError(child(path, "model"),
                          "not an animated skinned model; give it to a mesh node as \"model\"");
    }
    CTarnoMeshWriter::writeEmbeddedMeshFile(out, skinned);
    mesh->drop();
    return out.data();
}

} // namespace qsdoc
