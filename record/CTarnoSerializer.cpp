/*
 * Builds a document in memory by appending bytes to Data, so that a chunk's length can be filled
 * in once its contents are known. Numbers wider than a byte go through writeWords, which stores
 * them little-endian; strings, vectors, references and materials are put together from those
 * primitives. OpenChunks works as a stack, so beginChunk and endChunk must pair up like brackets
 * before saveTo copies the buffer to disk.
 */
#include "record/CTarnoSerializer.h"

#include "record/TarnoByteOrder.h"

#include <cstdio>
#include <cstring>

using namespace irr;

CTarnoSerializer::CTarnoSerializer(IrrlichtDevice* device) : Device(device) {}

void CTarnoSerializer::writeHeader(const char tag[4], const char version[4])
{
    writeBytes(tag, 4);
    writeBytes(version, 4);
    writeInt32(0);
}

void CTarnoSerializer::beginChunk(u16 tag)
{
    writeUInt16(tag);
    // Kept as an offset, not a pointer, because later appends may move the buffer.
    OpenChunks.push_back(Data.size());
    writeInt32(0);
}

void CTarnoSerializer::endChunk()
{
    // An endChunk without an open chunk changes nothing.
    if (OpenChunks.empty())
        return;
    const size_t lengthAt = OpenChunks.back();
    OpenChunks.pop_back();
    // Counts only what follows the length field, nested chunks with their headers included. With
    // the placeholder at offset 2 and six body bytes, Data.size() is 12 and the length is 12 - 2 -
    // 4 = 6.
    const s32 length = static_cast<s32>(Data.size() - lengthAt - 4);
    std::memcpy(&Data[lengthAt], &length, 4);
    TarnoByteOrder::wordsToLittleEndian(&Data[lengthAt], 4, 4);
}

void CTarnoSerializer::writeInt32(s32 value)
{
    writeWords(&value, 4, 4);
}

void CTarnoSerializer::writeUInt16(u16 value)
{
    writeWords(&value, 2, 2);
}

void CTarnoSerializer::writeFloat32(f32 value)
{
    writeWords(&value, 4, 4);
}

void CTarnoSerializer::writeUInt8(u8 value)
{
    writeBytes(&value, 1);
}

void CTarnoSerializer::writeBool8(bool value)
{
    writeUInt8(value ? 1 : 0);
}

void CTarnoSerializer::writeString(const core::stringc& value)
{
    // The length excludes the terminator: "abc" is stored as 3 and three bytes, an empty string as
    // just a zero count.
    writeInt32(static_cast<s32>(value.size()));
    writeBytes(value.c_str(), value.size());
}

void CTarnoSerializer::writeVector3(const core::vector3df& value)
{
    writeFloat32(value.X);
    writeFloat32(value.Y);
    writeFloat32(value.Z);
}

void CTarnoSerializer::writeVector2(const core::vector2df& value)
{
    writeFloat32(value.X);
    writeFloat32(value.Y);
}

void CTarnoSerializer::writeColorf(const video::SColorf& value)
{
    writeFloat32(value.r);
    writeFloat32(value.g);
    writeFloat32(value.b);
    writeFloat32(value.a);
}

void CTarnoSerializer::writeBox3(const core::aabbox3df& value)
{
    writeVector3(value.MinEdge);
    writeVector3(value.MaxEdge);
}

void CTarnoSerializer::writeBytes(const void* data, u32 count)
{
    const u8* bytes = static_cast<const u8*>(data);
    Data.insert(Data.end(), bytes, bytes + count);
}

void CTarnoSerializer::writeWords(const void* data, u32 count, u32 wordSize)
{
    // Taken before the append, so the byte order is changed in the copy and the caller's array
    // stays as it was.
    const size_t at = Data.size();
    writeBytes(data, count);
    if (count > 0)
        TarnoByteOrder::wordsToLittleEndian(&Data[at], count, wordSize);
}

void CTarnoSerializer::writeFileName(const core::stringc& name)
{
    writeString(name);
}

void CTarnoSerializer::writeTextureReference(const video::ITexture* texture)
{
    writeFileName(texture ? core::stringc(texture->getName().getPath()) : core::stringc());
}

void CTarnoSerializer::writeMeshReference(const scene::IAnimatedMesh* mesh)
{
    core::stringc name;
    if (mesh && Device)
        name = Device->getSceneManager()->getMeshCache()->getMeshName(mesh).getPath();
    writeFileName(name);
}

void CTarnoSerializer::writeMaterial(const video::SMaterial& material)
{
    writeInt32(material.MaterialType);
    writeInt32(static_cast<s32>(material.AmbientColor.color));
    writeInt32(static_cast<s32>(material.DiffuseColor.color));
    writeInt32(static_cast<s32>(material.EmissiveColor.color));
    writeInt32(static_cast<s32>(material.SpecularColor.color));
    writeFloat32(material.Shininess);
    writeFloat32(material.MaterialTypeParam);
    writeFloat32(material.MaterialTypeParam2);
    writeBool8(material.Wireframe);
    writeBool8(material.GouraudShading);
    writeBool8(material.Lighting);
    writeBool8(material.ZWriteEnable);
    writeUInt8(material.ZBuffer);
    writeBool8(material.BackfaceCulling);
    writeBool8(material.FrontfaceCulling);
    writeBool8(material.FogEnable);
    writeBool8(material.NormalizeNormals);
    // Layers without a texture are written too, with an empty name, so the number of layer entries
    // doesn't depend on the material.
    for (const video::SMaterialLayer& layer : material.TextureLayer)
    {
        writeTextureReference(layer.Texture);
        writeBool8(layer.BilinearFilter);
        writeBool8(layer.TrilinearFilter);
        // Only on or off is kept of the engine's numeric level: 8 is stored as 1.
        writeBool8(layer.AnisotropicFilter != 0);
        writeUInt16(layer.TextureWrapU);
    }
}

bool CTarnoSerializer::saveTo(const io::path& fileName) const
{
    std::FILE* out = std::fopen(fileName.c_str(), "wb");
    if (!out)
        return false;
    // An empty buffer skips fwrite, which would return 0 for a zero size and look like a failure.
    const bool written = Data.empty() || std::fwrite(Data.data(), Data.size(), 1, out) == 1;
    // Closing comes first so that it also happens after a failed write; its result counts because
    // buffered bytes may reach the disk only here.
    return std::fclose(out) == 0 && written;
}
