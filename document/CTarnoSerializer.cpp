/*
 * Builds a document in memory as a flat byte buffer and writes it to disk in one go. Small writers
 * for numbers, strings and vectors all end in writeBytes, which appends to Data; the larger ones
 * for materials, nodes and settings are composed from them. Structure comes from nested chunks:
 * beginChunk leaves room for a length and endChunk fills it in, with OpenChunks as the stack that
 * pairs them. Field order is the format, so reordering calls changes the file. Call saveTo once
 * the open chunks have been closed, since an unclosed one still has length 0.
 */
#include "document/CTarnoSerializer.h"

#include "document/CTarnoMetaDataContainer.h"
#include "document/ETarnoChunkTag.h"
#include "document/SPublishSettings.h"
#include "document/STarnoEmbeddedFile.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/ITarnoNodeHooks.h"
#include "engine/ITarnoSerializationSupport.h"

#include <cstdio>
#include <cstring>

using namespace irr;

CTarnoSerializer::CTarnoSerializer(IrrlichtDevice* device) : Device(device) {}

// Puts 12 bytes in the buffer: tag, version and a zero integer. Both arrays must hold at least 4
// bytes, and no terminator is written. The call has to come before other writes for the header to
// lead the file.
void CTarnoSerializer::writeHeader(const char tag[4], const char version[4])
{
    writeBytes(tag, 4);
    writeBytes(version, 4);
    writeInt32(0);
}

void CTarnoSerializer::beginChunk(u16 tag)
{
    writeUInt16(tag);
    // Remembers an offset rather than a pointer, because Data may reallocate as it grows.
    OpenChunks.push_back(Data.size());
    writeInt32(0);
}

void CTarnoSerializer::endChunk()
{
    // A call without a matching beginChunk does nothing.
    if (OpenChunks.empty())
        return;
    const size_t lengthAt = OpenChunks.back();
    OpenChunks.pop_back();
    // The length covers the content alone, not the 2-byte tag or the length field. A chunk begun
    // at offset 0 has its length at 2; after one 4-byte integer Data holds 10 bytes, so the length
    // is 10 - 2 - 4 = 4. Nested chunks count in full towards their parent, which is why they must
    // be closed first.
    const s32 length = static_cast<s32>(Data.size() - lengthAt - 4);
    std::memcpy(&Data[lengthAt], &length, 4);
}

void CTarnoSerializer::writeInt32(s32 value)
{
    // The bytes are copied as they lie in memory, so the file takes the byte order of the machine.
    writeBytes(&value, 4);
}

void CTarnoSerializer::writeUInt16(u16 value)
{
    writeBytes(&value, 2);
}

void CTarnoSerializer::writeFloat32(f32 value)
{
    writeBytes(&value, 4);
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
    // The string is length-prefixed and has no terminator; an empty one is just the four bytes of
    // a zero length.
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

void CTarnoSerializer::writeFileName(const core::stringc& name)
{
    writeString(name);
}

void CTarnoSerializer::writeTextureReference(const video::ITexture* texture)
{
    // A missing texture is written as an empty name, so the field keeps its place in the record.
    writeFileName(texture ? core::stringc(texture->getName().getPath()) : core::stringc());
}

void CTarnoSerializer::writeMeshReference(const scene::IAnimatedMesh* mesh)
{
    // The name stays empty without a mesh or a device, and also for a mesh that the mesh cache
    // does not know.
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
    // Goes through all the layers a material can have, used or not, so the number of entries is
    // fixed by the engine build. The anisotropy level is reduced to on or off, and of the wrap
    // modes the U one is stored.
    for (const video::SMaterialLayer& layer : material.TextureLayer)
    {
        writeTextureReference(layer.Texture);
        writeBool8(layer.BilinearFilter);
        writeBool8(layer.TrilinearFilter);
        writeBool8(layer.AnisotropicFilter != 0);
        writeUInt16(layer.TextureWrapU);
    }
}

// Writes a node and, by recursion, its whole subtree inside one chunk: common fields, body,
// materials, behaviours, metadata, then children. Child chunks therefore lie within the parent's
// length, and skipping a node by its length skips its descendants too. The depth is used just to
// recognise the root.
void CTarnoSerializer::writeNode(scene::ISceneNode* node, s32 depth)
{
    if (!node)
        return;
    beginChunk(TAG_NODE);
    writeInt32(static_cast<s32>(node->getType()));
    writeInt32(node->getID());
    writeString(node->getName());
    writeVector3(node->getPosition());
    writeVector3(node->getRotation());
    writeVector3(node->getScale());
    writeBool8(node->isVisible());
    writeInt32(static_cast<s32>(node->getAutomaticCulling()));

    // A node without serialization support still gets its common fields, behaviours and children,
    // but no body or materials unless it is the root.
    ITarnoSerializationSupport* body = dynamic_cast<ITarnoSerializationSupport*>(node);
    if (body)
    {
        beginChunk(TAG_NODE_BODY);
        body->writeBody(*this);
        endChunk();
        const ITarnoNodeHooks* hooks = dynamic_cast<ITarnoNodeHooks*>(node);
        // Material chunks are the default; a node has to implement the hooks and answer false to
        // leave them out.
        if (!hooks || hooks->writesMaterialChunks())
            for (u32 i = 0; i < node->getMaterialCount(); ++i)
            {
                beginChunk(TAG_MATERIAL);
                writeMaterial(node->getMaterial(i));
                endChunk();
            }
    }
    else if (depth == 0 && node->getSceneManager())
    {
        // The root record carries the scene's ambient light.
        beginChunk(TAG_NODE_BODY);
        writeColorf(node->getSceneManager()->getAmbientLight());
        endChunk();
    }

    for (scene::ISceneNodeAnimator* animator : node->getAnimators())
        writeBehaviour(animator);

    if (static_cast<u32>(node->getType()) == scene::ETNT_MESH)
        if (const CTarnoMetaDataContainer* metaData = dynamic_cast<CTarnoMetaDataContainer*>(node))
            metaData->writeMetaData(*this);

    for (scene::ISceneNode* child : node->getChildren())
        writeNode(child, depth + 1);
    endChunk();
}

void CTarnoSerializer::writeBehaviour(scene::ISceneNodeAnimator* animator)
{
    ITarnoSerializationSupport* body = dynamic_cast<ITarnoSerializationSupport*>(animator);
    // An animator that cannot write itself leaves no trace in the file.
    if (!body)
        return;
    beginChunk(TAG_BEHAVIOUR);
    writeInt32(static_cast<s32>(animator->getType()));
    body->writeBody(*this);
    endChunk();
}

void CTarnoSerializer::writePublishSettings(const SPublishSettings& settings)
{
    // These two fields go straight into the chunk the caller has open; the parts follow as nested
    // chunks.
    writeInt32(settings.Value0);
    writeString(settings.Title);

    const SPublishSettings::STargetA& a = settings.TargetA;
    beginChunk(21);
    for (s32 value :
         {a.Width, a.Height, a.DriverType, a.ColorBits, a.Value, a.ZBufferBits, a.Flags})
        writeInt32(value);
    for (bool flag : a.Flag)
        writeBool8(flag);
    // The text depends on a flag written earlier in the same chunk, so a reader can tell whether
    // it follows. Flags of 12 has bit 8 set and stores it; flags of 4 does not.
    if (a.Flags & 8)
        writeString(a.Text);
    endChunk();

    const SPublishSettings::STargetB& b = settings.TargetB;
    beginChunk(22);
    for (s32 value : {b.Width, b.Height, b.Value1, b.Value2, b.Flags})
        writeInt32(value);
    // Any of the three low bits brings the image name. The default flags of 128 give 128 & 7 = 0,
    // so none is written.
    if (b.Flags & 7)
        writeFileName(b.ImageName);
    endChunk();

    const SPublishSettings::STargetC& c = settings.TargetC;
    beginChunk(35);
    for (s32 value : {c.Width, c.Height, c.Value1, c.Value2, c.Value3})
        writeInt32(value);
    writeString(c.Text);
    writeInt32(c.Value4);
    endChunk();

    const SPublishSettings::STargetD& d = settings.TargetD;
    beginChunk(36);
    for (s32 value :
         {d.Width, d.Height, d.DriverType, d.ColorBits, d.Value, d.ZBufferBits, d.Value2})
        writeInt32(value);
    for (bool flag : d.Flag)
        writeBool8(flag);
    endChunk();

    const SPublishSettings::SCaption& caption = settings.Caption;
    beginChunk(37);
    writeInt32(caption.Flags);
    writeInt32(caption.Reserved);
    if (caption.Flags & 2)
    {
        writeInt32(caption.LoadingColor);
        writeString(caption.LoadingText);
    }
    endChunk();

    beginChunk(38);
    for (s32 value : settings.TargetE.Values)
        writeInt32(value);
    for (const core::stringc& text : settings.TargetE.Texts)
        writeString(text);
    endChunk();

    beginChunk(39);
    writeInt32(settings.Hmd.Value);
    writeFloat32(settings.Hmd.Scale);
    for (s32 value : settings.Hmd.Values)
        writeInt32(value);
    endChunk();
}

void CTarnoSerializer::writeEmbeddedFiles(const std::vector<STarnoEmbeddedFile>& files)
{
    beginChunk(TAG_EMBEDDED_FILES);
    // The kind, the name and a byte count come before the raw data. A 5-character name with 10
    // bytes of data makes a content length of 4 + (4 + 5) + 4 + 10 = 27.
    for (const STarnoEmbeddedFile& file : files)
    {
        beginChunk(TAG_EMBEDDED_FILE);
        writeInt32(file.Kind);
        writeString(file.Name);
        writeInt32(static_cast<s32>(file.Data.size()));
        writeBytes(file.Data.data(), static_cast<u32>(file.Data.size()));
        endChunk();
    }
    endChunk();
}

bool CTarnoSerializer::saveTo(const io::path& fileName) const
{
    std::FILE* out = std::fopen(fileName.c_str(), "wb");
    if (!out)
        return false;
    // The buffer is written as a single item, so fwrite returns 1 for complete success. An empty
    // buffer would return 0, hence the separate test.
    const bool written = Data.empty() || std::fwrite(Data.data(), Data.size(), 1, out) == 1;
    // fclose stands first so that the file is closed even after a failed write; it also flushes,
    // so a full disk may show up only here.
    return std::fclose(out) == 0 && written;
}
