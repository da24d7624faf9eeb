/*
 * Reads the binary document format: a header, then chunks of a tag, a length and a body that may
 * hold further chunks. The header readers store the end of the current chunk in ChunkEnd, a single
 * field that each nested header overwrites, so a method that walks nested chunks copies it first.
 * Small reads take values in file order and move the file on; larger readers build on them to make
 * nodes, materials, behaviours, embedded files and publish settings. Embedded meshes have to be
 * read before the nodes that refer to them.
 */
#include "document/CTarnoDeserializer.h"

#include "behaviours/CTarnoBehaviourFactory.h"
#include "document/CTarnoImageLoader.h"
#include "document/CTarnoMeshReader.h"
#include "document/CTarnoMetaDataContainer.h"
#include "document/CTarnoWarningAndErrorReceiver.h"
#include "document/ETarnoChunkTag.h"
#include "document/SPublishSettings.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/ISoundEngine.h"
#include "engine/ITarnoNodeHooks.h"
#include "engine/ITarnoSerializationSupport.h"
#include "nodes/CTarnoNodeFactory.h"

#include <cstdio>
#include <cstring>
#include <vector>

using namespace irr;

namespace
{

const u32 ChunkHeaderSize = 6;

// The bytes go straight into the value, so T must have the width used in the file, and the file
// the machine's byte order. Without a file, or at its end, the result is zero.
template <typename T> T readValue(io::IReadFile* file)
{
    T value{};
    if (file)
        file->read(&value, sizeof(value));
    return value;
}

//! True when a script name would leave the folder it is written into.
bool escapesFolder(const core::stringc& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':'))
        return true;
    u32 start = 0;
    for (u32 i = 0; i <= name.size(); ++i)
    {
        // A part ends at either kind of slash or at the end of the name, hence the loop up to i ==
        // size. In "a/../b" the second part spans 2 to 4 and is two dots, so the name is refused;
        // "a..b" is one part of four characters and passes.
        if (i == name.size() || name[i] == '/' || name[i] == '\\')
        {
            if (i - start == 2 && name[start] == '.' && name[start + 1] == '.')
                return true;
            start = i + 1;
        }
    }
    return false;
}

} // namespace

const c8 CTarnoDeserializer::Version[4] = {'0', '5', '1', '0'};

// Each of the three objects may be null. Those present are grabbed here and dropped in the
// destructor, so the reader keeps them alive as long as it exists.
CTarnoDeserializer::CTarnoDeserializer(io::IReadFile* file, IrrlichtDevice* device,
                                       sound::ISoundEngine* soundEngine)
    : File(file), Device(device), SoundEngine(soundEngine)
{
    if (File)
        File->grab();
    if (Device)
        Device->grab();
    if (SoundEngine)
        SoundEngine->grab();
    if (Device)
        CTarnoImageLoader::registerWith(Device->getVideoDriver());
}

CTarnoDeserializer::~CTarnoDeserializer()
{
    if (SoundEngine)
        SoundEngine->drop();
    if (Device)
        Device->drop();
    if (File)
        File->drop();
}

// Fails only when the tag is cut short or matches neither spelling. The version is zeroed first,
// so a file that ends inside it leaves zeros, and the last integer is read just to move past it.
bool CTarnoDeserializer::readHeader(c8 version[4])
{
    c8 tag[4] = {};
    if (!readBytes(tag, 4))
        return false;
    if (std::memcmp(tag, "tarn", 4) != 0 && std::memcmp(tag, "tarN", 4) != 0)
        return false;
    std::memset(version, 0, 4);
    readBytes(version, 4);
    readInt32();
    return true;
}

// The first differing byte decides: 0520 is newer than 0510 at the third byte, 0499 is older at
// the second, and an equal version is not newer. Bytes of 128 and above count as negative, so they
// rank below the digits.
bool CTarnoDeserializer::isNewerVersion(const c8 version[4])
{
    for (u32 i = 0; i < 4; ++i)
    {
        const signed char stored = static_cast<signed char>(version[i]);
        const signed char own = static_cast<signed char>(Version[i]);
        if (stored != own)
            return stored > own;
    }
    return false;
}

u16 CTarnoDeserializer::readChunkHeader()
{
    const u16 tag = readUInt16();
    ChunkLength = readInt32();
    ChunkEnd = getPosition() + ChunkLength;
    return tag;
}

// Returns false at the end of the parent, which is how the loops over nested chunks stop, and also
// on a damaged header. Then tag, ChunkLength and ChunkEnd keep their old values.
bool CTarnoDeserializer::readNestedChunkHeader(long parentEnd, u16& tag)
{
    const long start = getPosition();
    const long limit = core::min_(parentEnd, getSize());
    if (start >= limit)
        return false;
    if (limit - start < static_cast<long>(ChunkHeaderSize))
    {
        logError("DocumentReader: truncated chunk header");
        return false;
    }
    const u16 nextTag = readUInt16();
    const s32 length = readInt32();
    const long bodyStart = start + ChunkHeaderSize;
    // Subtracting rather than adding keeps a huge length from overflowing. With a limit of 100 and
    // a header at 80 the body starts at 86, so 14 bytes are accepted and 15 refused.
    if (length < 0 || length > limit - bodyStart)
    {
        c8 text[160];
        std::snprintf(text, sizeof(text),
                      "DocumentReader: chunk %u at offset %ld claims %d bytes, beyond its "
                      "enclosing chunk or the file",
                      nextTag, start, length);
        logError(text);
        seek(start);
        return false;
    }
    tag = nextTag;
    ChunkLength = length;
    ChunkEnd = bodyStart + length;
    return true;
}

// Works from any position, as it goes to an absolute end, but only while no nested header has
// replaced ChunkEnd.
void CTarnoDeserializer::skipChunk()
{
    seek(ChunkEnd);
}

bool CTarnoDeserializer::isAtEnd() const
{
    return getPosition() >= getSize();
}

long CTarnoDeserializer::getPosition() const
{
    return File ? File->getPos() : 0;
}

long CTarnoDeserializer::getSize() const
{
    return File ? File->getSize() : 0;
}

long CTarnoDeserializer::getRemaining() const
{
    return core::max_(0L, getSize() - getPosition());
}

void CTarnoDeserializer::seek(long position)
{
    if (File)
        File->seek(core::clamp(position, 0L, getSize()));
}

void CTarnoDeserializer::rewind()
{
    seek(0);
}

void CTarnoDeserializer::abandon()
{
    seek(getSize() - 10);
}

s32 CTarnoDeserializer::readInt32()
{
    return readValue<s32>(File);
}

u16 CTarnoDeserializer::readUInt16()
{
    return readValue<u16>(File);
}

f32 CTarnoDeserializer::readFloat32()
{
    return readValue<f32>(File);
}

u8 CTarnoDeserializer::readUInt8()
{
    return readValue<u8>(File);
}

bool CTarnoDeserializer::readBool8()
{
    return readUInt8() != 0;
}

// A string is stored as a 32-bit count and then its bytes. A count above the limit leaves the
// target unchanged and the position just after the count; a negative one becomes at least
// 2147483648 here.
void CTarnoDeserializer::readString(core::stringc& target)
{
    const long at = getPosition();
    const u32 count = static_cast<u32>(readInt32());
    if (count > MaxStringLength)
    {
        c8 text[128];
        std::snprintf(text, sizeof(text),
                      "DocumentReader: string count %u at offset %ld exceeds limit", count, at);
        logError(text);
        return;
    }
    // A count beyond the end of the file delivers what the file still holds.
    const u32 available = static_cast<u32>(core::min_(static_cast<long>(count), getRemaining()));
    std::vector<c8> bytes(available + 1, 0);
    if (available > 0)
        File->read(bytes.data(), available);
    target = core::stringc(bytes.data(), available);
}

core::stringc CTarnoDeserializer::readString()
{
    core::stringc value;
    readString(value);
    return value;
}

core::vector3df CTarnoDeserializer::readVector3()
{
    core::vector3df value;
    value.X = readFloat32();
    value.Y = readFloat32();
    value.Z = readFloat32();
    return value;
}

core::vector2df CTarnoDeserializer::readVector2()
{
    core::vector2df value;
    value.X = readFloat32();
    value.Y = readFloat32();
    return value;
}

// Channels the file no longer holds keep their defaults, opaque black: with 8 bytes left, red and
// green are read, blue stays 0 and alpha 1.
video::SColorf CTarnoDeserializer::readColorf()
{
    f32 values[4] = {0.f, 0.f, 0.f, 1.f};
    for (f32& value : values)
        if (getRemaining() >= 4)
            value = readFloat32();
    return video::SColorf(values[0], values[1], values[2], values[3]);
}

core::aabbox3df CTarnoDeserializer::readBox3()
{
    f32 values[6] = {-1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
    for (f32& value : values)
        if (getRemaining() >= 4)
            value = readFloat32();
    return core::aabbox3df(values[0], values[1], values[2], values[3], values[4], values[5]);
}

// False means fewer bytes came than asked for, and the target may then be partly filled. A count
// of zero succeeds even without a file.
bool CTarnoDeserializer::readBytes(void* target, u32 count)
{
    if (count == 0)
        return true;
    return File && File->read(target, count) == static_cast<s32>(count);
}

// Relative names are resolved against the document's folder: wood.png in maps/a.qsd becomes
// maps/wood.png. Absolute names, and names of two or more characters starting with #, come back
// unchanged, as do relative ones when the document's own name has no slash.
core::stringc CTarnoDeserializer::readFileName()
{
    core::stringc name = readString();
    if (name.empty() || (name.size() >= 2 && name[0] == '#'))
        return name;
    const bool absolute = name[0] == '/' || (name.size() >= 3 && name[1] == ':');
    if (absolute || !File)
        return name;
    core::stringc documentName = File->getFileName();
    documentName.replace('\\', '/');
    const s32 slash = documentName.findLast('/');
    if (slash < 0)
        return name;
    return documentName.subString(0, slash + 1) + name;
}

video::ITexture* CTarnoDeserializer::readTextureReference()
{
    // Read before the checks, so that the file moves past the name even when there is no driver to
    // ask.
    const core::stringc name = readFileName();
    if (name.empty() || !Device || !Device->getVideoDriver())
        return nullptr;
    video::IVideoDriver* driver = Device->getVideoDriver();
    video::ITexture* texture = driver->findTexture(name);
    if (!texture)
        texture = driver->getTexture(name);
    // A name with a double slash gets one more try from its second slash on: data//tex/a.png is
    // tried as /tex/a.png.
    const s32 doubleSlash = name.find("//");
    if (!texture && doubleSlash >= 0)
        texture = driver->getTexture(name.subString(doubleSlash + 1, name.size()));
    return texture;
}

// Nothing is loaded from disk here: a mesh that is not in the cache yet gives null.
scene::IAnimatedMesh* CTarnoDeserializer::readMeshReference()
{
    const core::stringc name = readFileName();
    if (name.empty() || !Device)
        return nullptr;
    return Device->getSceneManager()->getMeshCache()->getMeshByName(name);
}

// The statements follow the order of the fields in the file, with no tags or lengths between them,
// so moving one shifts everything read after it.
void CTarnoDeserializer::readMaterial(video::SMaterial& material)
{
    material = video::SMaterial();
    material.MaterialType = static_cast<video::E_MATERIAL_TYPE>(readInt32());
    material.AmbientColor = static_cast<u32>(readInt32());
    material.DiffuseColor = static_cast<u32>(readInt32());
    material.EmissiveColor = static_cast<u32>(readInt32());
    material.SpecularColor = static_cast<u32>(readInt32());
    material.Shininess = readFloat32();
    material.MaterialTypeParam = readFloat32();
    material.MaterialTypeParam2 = readFloat32();
    material.Wireframe = readBool8();
    material.GouraudShading = readBool8();
    material.Lighting = readBool8();
    material.ZWriteEnable = readBool8();
    material.ZBuffer = readUInt8();
    material.BackfaceCulling = readBool8();
    material.FrontfaceCulling = readBool8();
    material.FogEnable = readBool8();
    material.NormalizeNormals = readBool8();
    for (u32 i = 0; i < 4; ++i)
    {
        video::SMaterialLayer& layer = material.TextureLayer[i];
        // Textures live in the driver's cache; the engine's layers do not count references.
        layer.Texture = readTextureReference();
        layer.BilinearFilter = readBool8();
        layer.TrilinearFilter = readBool8();
        layer.AnisotropicFilter = readBool8() ? 16 : 0;
        const u16 wrap = readUInt16();
        layer.TextureWrapU = wrap;
        layer.TextureWrapV = wrap;
    }
}

// The caller must have read the header of the enclosing chunk, since ChunkEnd is taken as the end
// of the tree. Each node record found directly in it is read at depth 0 with the same root.
void CTarnoDeserializer::readNodeTree(scene::ISceneNode* root, scene::ISceneManager* smgr)
{
    const long end = ChunkEnd;
    u16 tag = 0;
    while (readNestedChunkHeader(end, tag))
    {
        if (tag == TAG_NODE)
            readNode(root, smgr, 0);
        else
            skipChunk();
    }
}

scene::ISceneNode* CTarnoDeserializer::createNode(u32 typeCode, scene::ISceneNode* parent,
                                                  scene::ISceneManager* smgr, s32 id,
                                                  const core::vector3df& position)
{
    if (!CTarnoNodeFactory::isKnown(typeCode))
        return nullptr;
    STarnoNodeCreation creation{parent, smgr, id, position, this};
    scene::ISceneNode* node = CTarnoNodeFactory::create(typeCode, creation);
    if (node && (typeCode == scene::ETNT_ANIMATED_MESH || typeCode == scene::ETNT_3D_SOUND))
        node->setPosition(position);
    return node;
}

// The fixed fields come first, then nested chunks in file order. The node exists only once its
// body chunk has been read, so its materials, metadata and children have to come after that. When
// no node was made, children go to the parent instead, one level up.
void CTarnoDeserializer::readNode(scene::ISceneNode* parent, scene::ISceneManager* smgr, s32 depth)
{
    const long end = ChunkEnd;
    // Limits the recursion a file can cause; a record at exactly MaxNodeDepth is still read.
    if (depth > MaxNodeDepth)
    {
        logError("DocumentReader: node records nested too deeply, skipped");
        seek(end);
        return;
    }

    const u32 typeCode = static_cast<u32>(readInt32());
    const s32 id = readInt32();
    core::stringc name;
    readString(name);
    const core::vector3df position = readVector3();
    const core::vector3df rotation = readVector3();
    const core::vector3df scale = readVector3();
    const bool visible = readBool8();
    const u32 culling = static_cast<u32>(readInt32());

    // The root given by the caller takes these three values from a record at depth 0; the record's
    // position, rotation and scale are not applied to it.
    if (depth == 0 && parent)
    {
        parent->setVisible(visible);
        parent->setName(name);
        parent->setAutomaticCulling(culling);
    }

    scene::ISceneNode* created = nullptr;
    u32 materialIndex = 0;
    bool metaDataRead = false;
    u16 tag = 0;
    while (readNestedChunkHeader(end, tag))
    {
        switch (tag)
        {
        case TAG_NODE:
            readNode(created ? created : parent, smgr, depth + 1);
            break;
        case TAG_NODE_BODY:
        {
            scene::ISceneNode* node = createNode(typeCode, parent, smgr, id, position);
            ITarnoSerializationSupport* body = dynamic_cast<ITarnoSerializationSupport*>(node);
            if (node)
            {
                node->setRotation(rotation);
                node->setScale(scale);
                node->setVisible(visible);
                node->setName(name);
                node->setAutomaticCulling(culling);
                node->updateAbsolutePosition();
                // readBody has to stop at the end of the body, as the loop takes the next header
                // from wherever it stops.
                if (body)
                    body->readBody(*this);
                else
                    skipChunk();
                if (parent)
                    parent->addChild(node);
                // The parent's own reference from addChild keeps the node alive for the chunks
                // that follow.
                node->drop();
                created = node;
            }
            else if (depth == 0 && smgr)
            {
                // A depth 0 record whose type makes no node stands for the scene itself: its body
                // starts with the ambient light, and the rest is skipped.
                smgr->setAmbientLight(readColorf());
                skipChunk();
            }
            else
                skipChunk();
            break;
        }
        case TAG_MATERIAL:
        {
            video::SMaterial material;
            // The record is read even when there is no node or no slot for it, so that the
            // position moves past it; materialIndex counts such records too.
            readMaterial(material);
            if (created && materialIndex < created->getMaterialCount())
                created->getMaterial(materialIndex) = material;
            ++materialIndex;
            break;
        }
        case TAG_BEHAVIOUR:
            // When no node was made, a depth 0 record gives its behaviours to the root; deeper
            // down, null makes readBehaviour skip them.
            readBehaviour(created ? created : (depth == 0 ? parent : nullptr), smgr);
            break;
        case TAG_METADATA:
        {
            const long chunkEnd = ChunkEnd;
            CTarnoMetaDataContainer* container = nullptr;
            // Only the first metadata chunk that finds a fitting mesh node is read; others are
            // passed over by the seek below.
            if (created && static_cast<u32>(created->getType()) == scene::ETNT_MESH &&
                !metaDataRead)
                container = dynamic_cast<CTarnoMetaDataContainer*>(created);
            if (container)
            {
                metaDataRead = true;
                container->readMetaData(*this, chunkEnd);
            }
            seek(chunkEnd);
            break;
        }
        default:
            skipChunk();
        }
    }

    // Runs after all nested chunks, so the children have had their own call first. A null node
    // casts to null and gets no call.
    if (ITarnoNodeHooks* hooks = dynamic_cast<ITarnoNodeHooks*>(created))
        hooks->onDocumentLoaded();
}

void CTarnoDeserializer::readBehaviour(scene::ISceneNode* node, scene::ISceneManager* smgr)
{
    if (!node)
    {
        skipChunk();
        return;
    }
    const s32 typeId = readInt32();
    gui::ICursorControl* cursor = Device ? Device->getCursorControl() : nullptr;
    scene::ISceneNodeAnimator* behaviour =
        scene::CTarnoBehaviourFactory::create(typeId, smgr, cursor);
    ITarnoSerializationSupport* body = dynamic_cast<ITarnoSerializationSupport*>(behaviour);
    // The cast also gives null for a null behaviour, so this covers both an unknown type and one
    // that cannot read a body.
    if (!body)
    {
        if (behaviour)
            behaviour->drop();
        skipChunk();
        return;
    }
    body->readBody(*this);
    node->addAnimator(behaviour);
    behaviour->drop();
}

void CTarnoDeserializer::readEmbeddedFiles(const c8* scriptFolder,
                                           CTarnoWarningAndErrorReceiver* warningReceiver)
{
    const long end = ChunkEnd;
    u16 tag = 0;
    while (readNestedChunkHeader(end, tag))
    {
        if (tag == TAG_EMBEDDED_FILE)
        {
            const long entryEnd = ChunkEnd;
            readEmbeddedFile(scriptFolder, warningReceiver);
            // An entry that is already present or cannot be used leaves its data unread; going to
            // the saved end passes over it.
            seek(entryEnd);
        }
        else
            skipChunk();
    }
}

// Bits of kind choose the handling: 1 texture, 2 sound, 4 mesh, 8 script. The first branch whose
// whole condition holds wins, so a kind of 3 is taken as a sound only when the texture branch does
// not apply, for example because the driver already has that texture.
void CTarnoDeserializer::readEmbeddedFile(const c8* scriptFolder,
                                          CTarnoWarningAndErrorReceiver* warningReceiver)
{
    const long entryEnd = ChunkEnd;
    const s32 kind = readInt32();
    const core::stringc name = readString();
    const s32 length = readInt32();
    if (length <= 0)
        return;
    // Checked before a buffer of this length is allocated, so the entry's end bounds the memory
    // taken.
    if (length > entryEnd - getPosition())
    {
        logError("DocumentReader: embedded file data runs beyond its entry, skipped");
        return;
    }

    if ((kind & 1) && Device && Device->getVideoDriver() &&
        !Device->getVideoDriver()->findTexture(name))
    {
        readEmbeddedTexture(name, length);
    }
    else if ((kind & 2) && SoundEngine && !SoundEngine->hasSoundSource(name.c_str()))
    {
        std::vector<u8> data(length);
        if (readBytes(data.data(), length))
            SoundEngine->addSoundSourceFromMemory(data.data(), length, name.c_str());
    }
    else if (kind & 4)
    {
        scene::IMeshCache* cache = Device ? Device->getSceneManager()->getMeshCache() : nullptr;
        if (cache && !cache->getMeshByName(name))
        {
            scene::IAnimatedMesh* mesh =
                CTarnoMeshReader::readEmbeddedMeshFile(*this, length, name.c_str());
            if (mesh)
            {
                cache->addMesh(name, mesh);
                mesh->drop();
            }
        }
    }
    else if (kind & 8)
        readEmbeddedScript(name, length, scriptFolder, warningReceiver);
}

void CTarnoDeserializer::readEmbeddedTexture(const core::stringc& name, s32 length)
{
    video::IVideoDriver* driver = Device->getVideoDriver();
    io::IFileSystem* fileSystem = Device->getFileSystem();
    // A file of that name on disk takes precedence over the embedded copy.
    if (name.findFirst('#') < 0 && fileSystem->existFile(name) && driver->getTexture(name))
        return;
    // A window over the document's file, so the bytes need no separate buffer here. Reading it
    // moves the document's position, which readEmbeddedFiles puts right afterwards.
    io::IReadFile* area = fileSystem->createLimitReadFile(name, File, getPosition(), length);
    if (!area)
        return;
    // Formats our loader decodes never reach the engine's loaders, not even when malformed;
    // the others go only to the loaders for the name's extension, never to content sniffing.
    CTarnoImageLoader ours(driver);
    video::IImage* image = nullptr;
    // An empty extension would match the engine's loaders that list empty extensions.
    const c8* dot = std::strrchr(name.c_str(), '.');
    const bool hasExtension = dot && dot[1] != '\0';
    if (ours.claims(area))
        image = ours.loadImage(area);
    else if (hasExtension)
        for (s32 i = static_cast<s32>(driver->getImageLoaderCount()) - 1; i >= 0 && !image; --i)
        {
            video::IImageLoader* loader = driver->getImageLoader(i);
            if (loader->isALoadableFileExtension(name))
            {
                // The file may have been read from already, by the claims check or by an earlier
                // loader that failed.
                area->seek(0);
                image = loader->loadImage(area);
            }
        }
    if (image)
    {
        driver->addTexture(name, image);
        image->drop();
    }
    else
        logError("DocumentReader: embedded texture could not be decoded, skipped");
    area->drop();
}

void CTarnoDeserializer::readEmbeddedScript(const core::stringc& name, s32 length,
                                            const c8* scriptFolder,
                                            CTarnoWarningAndErrorReceiver* warningReceiver)
{
    std::vector<c8> code(length + 1, 0);
    if (!readBytes(code.data(), length))
        return;
    if (scriptFolder && Device)
    {
        if (escapesFolder(name))
            logError("DocumentReader: embedded script name leaves the script folder, not written");
        else
        {
            core::stringc path = scriptFolder;
            if (path.empty() || (path.lastChar() != '/' && path.lastChar() != '\\'))
                path += "/";
            path += name;
            path += ".js";
            io::IFileSystem* fileSystem = Device->getFileSystem();
            // A script file that is already on disk is kept, not overwritten.
            if (!fileSystem->existFile(path))
            {
                if (io::IWriteFile* out = fileSystem->createAndWriteFile(path))
                {
                    out->write(code.data(), length);
                    out->drop();
                }
            }
        }
    }
    // Runs even when no file was written, so the receiver also gets the code when the name was
    // refused or there is no script folder.
    if (warningReceiver)
        warningReceiver->add(0, CTarnoWarningAndErrorReceiver::EmbeddedScript, name.c_str(),
                             code.data());
}

void CTarnoDeserializer::readPublishSettings(SPublishSettings& settings)
{
    const long end = ChunkEnd;
    // Clearing first means that a part missing from the document leaves its defaults, not values
    // from an earlier read.
    settings = SPublishSettings();
    settings.Value0 = readInt32();
    readString(settings.Title);
    u16 tag = 0;
    while (readNestedChunkHeader(end, tag))
    {
        const long partEnd = ChunkEnd;
        readPublishSettingsPart(tag, settings);
        // Parts with an unknown tag, or with more fields than were read, are passed over here.
        seek(partEnd);
    }
}

void CTarnoDeserializer::readPublishSettingsPart(u16 tag, SPublishSettings& settings)
{
    switch (tag)
    {
    case 21:
    {
        SPublishSettings::STargetA& a = settings.TargetA;
        // The list names the fields in file order and so is the format itself: swapping two
        // entries swaps their values. The other parts below work the same way.
        for (s32* value :
             {&a.Width, &a.Height, &a.DriverType, &a.ColorBits, &a.Value, &a.ZBufferBits, &a.Flags})
            *value = readInt32();
        for (bool& flag : a.Flag)
            flag = readBool8();
        // The text is in the file only when this bit is set, so Flags has to be read before it.
        if (a.Flags & 8)
            readString(a.Text);
        break;
    }
    case 22:
    {
        SPublishSettings::STargetB& b = settings.TargetB;
        for (s32* value : {&b.Width, &b.Height, &b.Value1, &b.Value2, &b.Flags})
            *value = readInt32();
        // The image belongs to another publishing target: only its name is kept.
        if (b.Flags & 7)
            b.ImageName = readFileName();
        break;
    }
    case 35:
    {
        SPublishSettings::STargetC& c = settings.TargetC;
        for (s32* value : {&c.Width, &c.Height, &c.Value1, &c.Value2, &c.Value3})
            *value = readInt32();
        readString(c.Text);
        c.Value4 = readInt32();
        break;
    }
    case 36:
    {
        SPublishSettings::STargetD& d = settings.TargetD;
        for (s32* value : {&d.Width, &d.Height, &d.DriverType, &d.ColorBits, &d.Value,
                           &d.ZBufferBits, &d.Value2})
            *value = readInt32();
        for (bool& flag : d.Flag)
            flag = readBool8();
        break;
    }
    case 37:
    {
        SPublishSettings::SCaption& caption = settings.Caption;
        caption.Flags = readInt32();
        caption.Reserved = readInt32();
        // With this bit clear the part ends after the two integers, and colour and text keep their
        // defaults.
        if (caption.Flags & 2)
        {
            caption.LoadingColor = readInt32();
            readString(caption.LoadingText);
        }
        break;
    }
    case 38:
        for (s32& value : settings.TargetE.Values)
            value = readInt32();
        for (core::stringc& text : settings.TargetE.Texts)
            readString(text);
        break;
    case 39:
        settings.Hmd.Value = readInt32();
        settings.Hmd.Scale = readFloat32();
        for (s32& value : settings.Hmd.Values)
            value = readInt32();
        break;
    default:
        break;
    }
}

// Without a device or logger the message is dropped and reading goes on.
void CTarnoDeserializer::logError(const c8* message) const
{
    if (Device && Device->getLogger())
        Device->getLogger()->log(message, ELL_ERROR);
}
