/*
 * Decodes little-endian values, strings, chunk headers and material records from a file through a
 * read-ahead window. Scalar, string and block reads advance Position; they take bytes from the
 * window where they can and otherwise go through readRaw, which chooses between the window, a
 * positional read and a direct read. Chunk headers set ChunkLength and ChunkEnd, which each later
 * header overwrites, so a caller that needs an end after reading nested chunks must save it first.
 * Damaged input is mostly logged and answered with shortened data or defaults, so that loading can
 * go on.
 */
#include "record/CTarnoDeserializer.h"

#include "engine/CTarnoImageLoader.h"
#include "engine/ISoundEngine.h"
#include "engine/TarnoMaterialTypes.h"
#include "engine/TarnoTextures.h"
#include "platform/CPosixReadFile.h"

#include <cstdio>
#include <cstring>
#include <vector>

using namespace irr;

namespace
{

// Two bytes of tag and four of body length; the length does not count the header itself.
const u32 ChunkHeaderSize = 6;
//! Runs at least this long that the window does not hold go straight into their target.
const u32 DirectReadSize = 16384;

} // namespace

const c8 CTarnoDeserializer::Version[4] = {'0', '5', '1', '0'};

CTarnoDeserializer::CTarnoDeserializer(io::IReadFile* file, IrrlichtDevice* device,
                                       sound::ISoundEngine* soundEngine)
    : File(file), PositionalFile(dynamic_cast<platform::CPosixReadFile*>(file)), Device(device),
      SoundEngine(soundEngine)
{
    if (File)
    {
        File->grab();
        // The size is taken once, and later bounds checks and seeks rely on this value. A null
        // file leaves it 0, so reads deliver nothing.
        Size = core::max_(0L, File->getSize());
        Position = core::clamp(File->getPos(), 0L, Size);
    }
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
    {
        // Whoever reads the file next finds it where the reader stopped.
        File->seek(Position);
        File->drop();
    }
}

// Takes four bytes of tag, four of version and a four-byte value that is read only to step over
// it. A file that ends inside the version still gives true, with zeros for the bytes that were not
// there.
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

// The first differing character decides. Against 0510, a stored 0520 is newer at the third
// character, while 0499 is older at the second and its nines are not looked at. Equal versions
// give false.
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
    const long start = getPosition();
    const u16 tag = readUInt16();
    ChunkLength = readInt32();
    const long bodyStart = getPosition();
    const long limit = core::max_(bodyStart, core::min_(Limit, getSize()));
    // A header at offset 100 has its body at 106. With a length of 50 it ends at 156, but under a
    // limit of 140 it ends at 140 and the mismatch is logged. A negative length gives an empty
    // body.
    ChunkEnd = core::clamp(bodyStart + ChunkLength, bodyStart, limit);
    if (ChunkEnd != bodyStart + ChunkLength)
    {
        c8 text[160];
        std::snprintf(text, sizeof(text),
                      "DocumentReader: chunk %u at offset %ld claims %d bytes, beyond its "
                      "enclosing chunk or the file; read as %ld",
                      tag, start, ChunkLength, ChunkEnd - bodyStart);
        logError(text);
    }
    return tag;
}

// Unlike readChunkHeader, this refuses a chunk that does not fit instead of shortening it. On
// false, tag, ChunkLength and ChunkEnd also keep their former values.
bool CTarnoDeserializer::readNestedChunkHeader(long parentEnd, u16& tag)
{
    const long start = getPosition();
    const long limit = core::min_(core::min_(parentEnd, Limit), getSize());
    if (Abandoned || start >= limit)
        return false;
    if (limit - start < static_cast<long>(ChunkHeaderSize))
    {
        logError("DocumentReader: truncated chunk header");
        return false;
    }
    const u16 nextTag = readUInt16();
    const s32 length = readInt32();
    const long bodyStart = start + ChunkHeaderSize;
    // The length is compared with the room left after the header: with a limit of 200 and a body
    // at 106, 94 bytes are accepted and 95 are refused.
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

void CTarnoDeserializer::skipChunk()
{
    seek(ChunkEnd);
}

bool CTarnoDeserializer::isAtEnd() const
{
    return getPosition() >= getSize();
}

long CTarnoDeserializer::getRemaining() const
{
    return core::max_(0L, getSize() - getPosition());
}

long CTarnoDeserializer::getBytesLeft() const
{
    return core::max_(0L, core::min_(Limit, getSize()) - getPosition());
}

void CTarnoDeserializer::seek(long position)
{
    // The window is kept. windowedAhead checks whether the new position lies inside it, so a short
    // seek back costs no file access.
    Position = core::clamp(position, 0L, Size);
}

void CTarnoDeserializer::rewind()
{
    Abandoned = false;
    seek(0);
}

void CTarnoDeserializer::abandon()
{
    // The flag is what ends the loops: readNestedChunks seeks to its chunk's end after each body,
    // which would undo the seek below. In a file of less than 10 bytes that seek stops at 0.
    Abandoned = true;
    seek(getSize() - 10);
}

bool CTarnoDeserializer::refill()
{
    if (!File || Position >= Size)
        return false;
    if (PositionalFile)
    {
        // With no target, the bytes read all go into the window.
        readPositional(nullptr, 0);
        return WindowFill > 0;
    }
    if (Window.empty())
        Window.resize(static_cast<size_t>(core::min_(static_cast<long>(WindowSize), Size)));
    // Others may have moved the file (an embedded image is decoded through a view of it).
    WindowStart = Position;
    // Emptied before the seek, so that a failure does not leave old bytes counted as valid at the
    // new WindowStart.
    WindowFill = 0;
    if (!File->seek(Position))
        return false;
    WindowFill = core::max_(0, File->read(Window.data(), static_cast<u32>(Window.size())));
    return WindowFill > 0;
}

u32 CTarnoDeserializer::readPositional(void* target, u32 count)
{
    if (Window.empty())
        Window.resize(static_cast<size_t>(core::min_(static_cast<long>(WindowSize), Size)));
    // One read fills the target first and then the window. For a count of 20000 with 85536 bytes
    // delivered, 20000 go to the target and 65536 stay in the window, which then starts right
    // after them. If only 12000 arrive, the window ends up empty.
    const s64 got = PositionalFile->readAt(Position, target, count, Window.data(),
                                           static_cast<u32>(Window.size()));
    const u32 intoTarget = static_cast<u32>(core::min_(got, static_cast<s64>(count)));
    Position += intoTarget;
    WindowStart = Position;
    WindowFill = static_cast<long>(got - intoTarget);
    return intoTarget;
}

// Each round takes the cheapest source and loops until count is reached or a source gives nothing.
// With 500 bytes in the window, a request for 20000 from a file without positional reads copies
// those 500 and then reads the other 19500 directly, as they reach DirectReadSize. A rest of 3000
// would go through refill and be copied in the next round.
u32 CTarnoDeserializer::readRaw(void* target, u32 count)
{
    u8* out = static_cast<u8*>(target);
    u32 done = 0;
    while (done < count)
    {
        const u32 left = count - done;
        if (const long ahead = windowedAhead())
        {
            const u32 part = static_cast<u32>(core::min_(static_cast<long>(left), ahead));
            std::memcpy(out + done, &Window[Position - WindowStart], part);
            Position += part;
            done += part;
        }
        else if (PositionalFile && Position < Size)
        {
            const u32 got = readPositional(out + done, left);
            if (got == 0)
                break;
            done += got;
        }
        else if (left >= DirectReadSize && File && Position < Size)
        {
            // After a refill the file's own position is at the end of the window, not at Position,
            // so it has to be set before reading.
            if (!File->seek(Position))
                break;
            const s32 got = File->read(out + done, left);
            if (got <= 0)
                break;
            // The window is left alone: its bytes still belong to the offsets from WindowStart on.
            Position += got;
            done += static_cast<u32>(got);
        }
        else if (!refill())
            break;
    }
    return done;
}

void CTarnoDeserializer::readString(core::stringc& target)
{
    const long at = getPosition();
    // A negative count turns into a huge unsigned one, so -1 becomes 4294967295 and fails the
    // limit check. The position then stays just behind the count.
    const u32 count = static_cast<u32>(readInt32());
    if (count > MaxStringLength)
    {
        c8 text[128];
        std::snprintf(text, sizeof(text),
                      "DocumentReader: string count %u at offset %ld exceeds limit", count, at);
        logError(text);
        return;
    }
    // Bytes past the chunk's end belong to the chunks after it, which are read from there
    // again: taking them here too would let each short chunk claim the rest of the file.
    const u32 available = static_cast<u32>(core::min_(static_cast<long>(count), getBytesLeft()));
    // A string held whole by the window is built from it directly, without a temporary buffer.
    if (available > 0 && windowedAhead() >= static_cast<long>(available))
    {
        target =
            core::stringc(reinterpret_cast<const c8*>(&Window[Position - WindowStart]), available);
        Position += available;
        return;
    }
    // The extra byte keeps the buffer non-empty for a count of 0, which sets target to an empty
    // string.
    std::vector<c8> bytes(available + 1, 0);
    const u32 got = readRaw(bytes.data(), available);
    target = core::stringc(bytes.data(), got);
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

video::SColorf CTarnoDeserializer::readColorf()
{
    // Components that the file no longer holds keep these values: with 8 bytes left, red and green
    // are read, blue stays 0 and alpha 1.
    f32 values[4] = {0.f, 0.f, 0.f, 1.f};
    for (f32& value : values)
        if (getRemaining() >= 4)
            value = readFloat32();
    return video::SColorf(values[0], values[1], values[2], values[3]);
}

core::aabbox3df CTarnoDeserializer::readBox3()
{
    // The minimum corner comes first, then the maximum. In a file that ends early, the missing
    // components keep these values.
    f32 values[6] = {-1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
    // Every node and mesh buffer has a box: one block read when the file holds it whole.
    if (getRemaining() >= static_cast<long>(sizeof(values)))
        readWords(values, sizeof(values), sizeof(f32));
    else
        for (f32& value : values)
            if (getRemaining() >= 4)
                value = readFloat32();
    return core::aabbox3df(values[0], values[1], values[2], values[3], values[4], values[5]);
}

bool CTarnoDeserializer::readBytes(void* target, u32 count)
{
    return readRaw(target, count) == count;
}

bool CTarnoDeserializer::readWords(void* target, u32 count, u32 wordSize)
{
    const bool complete = readBytes(target, count);
    TarnoByteOrder::wordsFromLittleEndian(target, count, wordSize);
    return complete;
}

core::stringc CTarnoDeserializer::readFileName()
{
    core::stringc name = readString();
    // Empty names and names that start with # and have at least one more character are not paths
    // and stay as they are.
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
    // A document maps\town with a stored name tex/wall.png gives maps/tex/wall.png. The slash is
    // kept by the + 1.
    return documentName.subString(0, slash + 1) + name;
}

video::ITexture* CTarnoDeserializer::readTextureReference()
{
    // Most material layers name no texture; an empty name needs no string.
    const long at = Position;
    // This is the string's byte count. Zero is a complete empty string, so the position is already
    // right; otherwise the seek goes back for readFileName to read the count again.
    if (readInt32() == 0)
        return nullptr;
    seek(at);
    const core::stringc name = readFileName();
    if (name.empty() || !Device || !Device->getVideoDriver())
        return nullptr;
    video::IVideoDriver* driver = Device->getVideoDriver();
    // Looked up first, so that a texture the driver already has is not loaded again.
    video::ITexture* texture = driver->findTexture(name);
    if (!texture)
        texture = video::getTextureWithMipMaps(Device, name);
    // A name with two slashes in a row gets a second try from the second slash on: a pair at index
    // 4 makes the retry start at index 5.
    const s32 doubleSlash = name.find("//");
    if (!texture && doubleSlash >= 0)
        texture =
            video::getTextureWithMipMaps(Device, name.subString(doubleSlash + 1, name.size()));
    return texture;
}

scene::IAnimatedMesh* CTarnoDeserializer::readMeshReference()
{
    const core::stringc name = readFileName();
    if (name.empty() || !Device)
        return nullptr;
    // This is only a lookup in the cache, so the mesh has to be there before a record refers to
    // it.
    return Device->getSceneManager()->getMeshCache()->getMeshByName(name);
}

video::E_MATERIAL_TYPE CTarnoDeserializer::readMaterialType()
{
    // Only types the driver has a renderer for are materials: the stock ones, the two
    // registered at start-up and any a script has added. Without a driver, those two are
    // the last known.
    const s32 stored = readInt32();
    video::IVideoDriver* driver = Device ? Device->getVideoDriver() : nullptr;
    const s32 count = driver ? static_cast<s32>(driver->getMaterialRendererCount())
                             : video::EMT_TARNO_TWO_LAYER_VERTEX_BLEND + 1;
    // With 26 renderers, types 0 to 25 are accepted. An unchecked value would reach the driver as
    // an index without a renderer.
    if (stored >= 0 && stored < count)
        return static_cast<video::E_MATERIAL_TYPE>(stored);
    c8 text[128];
    std::snprintf(text, sizeof(text),
                  "DocumentReader: material type %d has no renderer, solid is used", stored);
    logError(text);
    return video::EMT_SOLID;
}

// The reads follow the order of the record, so adding, dropping or moving one shifts every value
// after it.
void CTarnoDeserializer::readMaterial(video::SMaterial& material)
{
    // Clears what the caller's material held, so that fields the record does not store have the
    // engine's defaults.
    material = video::SMaterial();
    material.MaterialType = readMaterialType();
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
        // The record only stores on or off, while the engine takes a level; on becomes 16.
        layer.AnisotropicFilter = readBool8() ? 16 : 0;
        // One stored mode serves both texture axes.
        const u16 wrap = readUInt16();
        layer.TextureWrapU = wrap;
        layer.TextureWrapV = wrap;
    }
}

void CTarnoDeserializer::logError(const c8* message) const
{
    // Without a device or logger the message is dropped, and reading goes on as usual.
    if (Device && Device->getLogger())
        Device->getLogger()->log(message, ELL_ERROR);
}
