#pragma once

#include "record/TarnoByteOrder.h"

#include <irrlicht.h>

#include <climits>
#include <vector>

namespace irr
{
namespace platform
{
class CPosixReadFile;
}
namespace sound
{
class ISoundEngine;
}
} // namespace irr

//! Reads the binary document format's primitives: encodings, chunk headers, materials,
//! texture, mesh and file references. Nodes, behaviours, actions, meshes and metadata read
//! their records through it; the loader above them (CTarnoDocumentLoader) builds scenes
//! with it. Lives for one load or one scene reload.
//!
//! It reads the file ahead through a window of its own, so that values come out of memory
//! without a call into the file each; long runs (vertex arrays) go from the file straight
//! into their target. Positions are the reader's: the file is only sought and read at a
//! refill, and is left at the reader's position when the reader ends. A file of the local
//! file system is read at positions instead, a run that the window does not hold going
//! into its target and the window refilled after it by the same read.
class CTarnoDeserializer
{
public:
    //! The reader's own format version.
    static const irr::c8 Version[4];
    //! Largest accepted string byte count.
    static const irr::u32 MaxStringLength = 104857600;

    //! Bytes the reader reads ahead at a time.
    static const irr::u32 WindowSize = 65536;

    //! Grabs the file, the device and the sound engine (each may be null). Reads from the
    //! file's position on.
    CTarnoDeserializer(irr::io::IReadFile* file, irr::IrrlichtDevice* device,
                       irr::sound::ISoundEngine* soundEngine);
    ~CTarnoDeserializer();

    CTarnoDeserializer(const CTarnoDeserializer&) = delete;
    CTarnoDeserializer& operator=(const CTarnoDeserializer&) = delete;

    //! Reads the 12-byte header; false for a wrong tag (the version is then not read).
    bool readHeader(irr::c8 version[4]);
    //! True when a version read by readHeader is newer than the reader's own.
    static bool isNewerVersion(const irr::c8 version[4]);

    //! Chunks nest at most this deep; deeper ones are skipped whole.
    static const irr::s32 MaxChunkDepth = 512;

    //! Reads a chunk header and remembers its length and end position; returns the tag.
    //! The end never lies before the chunk's body nor beyond the chunk being read (see
    //! readNestedChunks) or the file, whatever length the header gives.
    irr::u16 readChunkHeader();
    //! Reads the header of the next chunk nested in a chunk ending at parentEnd. False,
    //! with the position unchanged, when the position has reached parentEnd or the end
    //! of the file, when the next chunk does not fit into its parent and the file, or
    //! once the rest of the file is abandoned.
    bool readNestedChunkHeader(long parentEnd, irr::u16& tag);
    //! Reads the chunks nested in the one ending at parentEnd, each once, in file order:
    //! readChunk(tag) reads a chunk's body, after which the position is the chunk's end as
    //! its header gives it, whatever the body's reader consumed. Ends as
    //! readNestedChunkHeader does, and skips chunks nested deeper than MaxChunkDepth.
    template <typename F> void readNestedChunks(long parentEnd, F&& readChunk);
    //! Seeks to the end of the last chunk header read.
    void skipChunk();
    //! End position of the last chunk header read.
    long getChunkEnd() const { return ChunkEnd; }
    //! Body length the last chunk header read gives (even one that readChunkHeader did not
    //! take as it stands).
    irr::s32 getChunkLength() const { return ChunkLength; }
    //! True when the position is at or past the end of the file.
    bool isAtEnd() const;
    //! Current position in the file.
    long getPosition() const { return Position; }
    //! Size of the file.
    long getSize() const { return Size; }
    //! Bytes between the position and the end of the file.
    long getRemaining() const;
    //! Bytes between the position and the end of the chunk being read (see
    //! readNestedChunks) or of the file: all that a value read here may take, so that no
    //! byte is read into two values however the stored counts lie.
    long getBytesLeft() const;
    //! Seeks to a position, clamped to the file.
    void seek(long position);
    //! Seeks to position 0, to read the file again from its start.
    void rewind();
    //! Gives up the rest of the file: seeks to 10 bytes before its end, and no chunk loop
    //! reads another chunk until the next rewind.
    void abandon();

    // A value short of the file's end keeps the bytes that are there, zeros for the rest.
    irr::s32 readInt32() { return readScalar<irr::s32>(); }
    irr::u16 readUInt16() { return readScalar<irr::u16>(); }
    irr::f32 readFloat32() { return readScalar<irr::f32>(); }
    irr::u8 readUInt8() { return readScalar<irr::u8>(); }
    bool readBool8() { return readUInt8() != 0; }
    //! Leaves target unchanged when the stored count is rejected; a count beyond the
    //! chunk being read delivers what the chunk still holds.
    void readString(irr::core::stringc& target);
    irr::core::stringc readString();
    irr::core::vector3df readVector3();
    irr::core::vector2df readVector2();
    irr::video::SColorf readColorf();
    irr::core::aabbox3df readBox3();
    //! Reads count raw bytes; false on a short read.
    bool readBytes(void* target, irr::u32 count);
    //! Reads count bytes of little-endian words of wordSize bytes each (an array of floats,
    //! colours or indices) in host order; false on a short read.
    bool readWords(void* target, irr::u32 count, irr::u32 wordSize);

    //! A stored name, resolved against the document's folder unless internal or absolute.
    irr::core::stringc readFileName();
    //! A texture known to the driver or loaded by it; may be null.
    irr::video::ITexture* readTextureReference();
    //! A mesh from the engine's mesh cache; may be null.
    irr::scene::IAnimatedMesh* readMeshReference();
    //! Reads a material record into material, starting from the record's defaults.
    void readMaterial(irr::video::SMaterial& material);

    //! Logs a message naming the current offset.
    void logError(const irr::c8* message) const;

    //! The file read; its own position is not the reader's (see the class).
    irr::io::IReadFile* getFile() const { return File; }
    irr::IrrlichtDevice* getDevice() const { return Device; }
    irr::sound::ISoundEngine* getSoundEngine() const { return SoundEngine; }

private:
    template <typename T> T readScalar();
    //! Copies up to count bytes from the position on; the number copied.
    irr::u32 readRaw(void* target, irr::u32 count);
    //! Fills the window from the position on; false when nothing is left to read.
    bool refill();
    //! Reads count bytes from the position on into target and refills the window with the
    //! bytes after them, in one read of the local file; the number read into target.
    irr::u32 readPositional(void* target, irr::u32 count);
    //! Bytes of the window from the position on.
    long windowedAhead() const;
    irr::video::E_MATERIAL_TYPE readMaterialType();

    irr::io::IReadFile* File;
    //! File, where it can be read at positions.
    irr::platform::CPosixReadFile* PositionalFile;
    long Size = 0;
    long Position = 0;
    //! Bytes read ahead from WindowStart on; WindowFill of them are valid.
    std::vector<irr::u8> Window;
    long WindowStart = 0;
    long WindowFill = 0;
    irr::IrrlichtDevice* Device;
    irr::sound::ISoundEngine* SoundEngine;
    irr::s32 ChunkLength = 0;
    long ChunkEnd = 0;
    //! End of the chunk whose body readNestedChunks is reading; no chunk reaches past it.
    long Limit = LONG_MAX;
    //! How many readNestedChunks are under way.
    irr::s32 Depth = 0;
    bool Abandoned = false;
};

inline long CTarnoDeserializer::windowedAhead() const
{
    const long offset = Position - WindowStart;
    return offset >= 0 && offset < WindowFill ? WindowFill - offset : 0;
}

template <typename T> T CTarnoDeserializer::readScalar()
{
    if (windowedAhead() >= static_cast<long>(sizeof(T)))
    {
        const T value = TarnoByteOrder::fromLittleEndian<T>(&Window[Position - WindowStart]);
        Position += sizeof(T);
        return value;
    }
    irr::u8 bytes[sizeof(T)] = {};
    readRaw(bytes, sizeof(T));
    return TarnoByteOrder::fromLittleEndian<T>(bytes);
}

template <typename F> void CTarnoDeserializer::readNestedChunks(long parentEnd, F&& readChunk)
{
    if (Depth >= MaxChunkDepth)
    {
        logError("DocumentReader: chunks nested too deeply, skipped");
        seek(parentEnd);
        return;
    }
    ++Depth;
    const long outerLimit = Limit;
    irr::u16 tag = 0;
    while (readNestedChunkHeader(parentEnd, tag))
    {
        const long end = ChunkEnd;
        Limit = end;
        readChunk(tag);
        Limit = outerLimit;
        seek(end);
    }
    --Depth;
}
