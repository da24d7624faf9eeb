#pragma once

#include <irrlicht.h>

namespace irr
{
namespace sound
{
class ISoundEngine;
}
} // namespace irr

//! Reads the binary document format's primitives: encodings, chunk headers, materials,
//! texture, mesh and file references. Nodes, behaviours, actions, meshes and metadata read
//! their records through it; the loader above them (CTarnoDocumentLoader) builds scenes
//! with it. Lives for one load or one scene reload.
class CTarnoDeserializer
{
public:
    //! The reader's own format version.
    static const irr::c8 Version[4];
    //! Largest accepted string byte count.
    static const irr::u32 MaxStringLength = 104857600;

    //! Grabs the file, the device and the sound engine (each may be null).
    CTarnoDeserializer(irr::io::IReadFile* file, irr::IrrlichtDevice* device,
                       irr::sound::ISoundEngine* soundEngine);
    ~CTarnoDeserializer();

    CTarnoDeserializer(const CTarnoDeserializer&) = delete;
    CTarnoDeserializer& operator=(const CTarnoDeserializer&) = delete;

    //! Reads the 12-byte header; false for a wrong tag (the version is then not read).
    bool readHeader(irr::c8 version[4]);
    //! True when a version read by readHeader is newer than the reader's own.
    static bool isNewerVersion(const irr::c8 version[4]);

    //! Reads a chunk header and remembers its length and end position; returns the tag.
    irr::u16 readChunkHeader();
    //! Reads the header of the next chunk nested in a chunk ending at parentEnd. False,
    //! with the position unchanged, when the position has reached parentEnd or the end
    //! of the file, or when the next chunk does not fit into its parent and the file.
    bool readNestedChunkHeader(long parentEnd, irr::u16& tag);
    //! Seeks to the end of the last chunk header read.
    void skipChunk();
    //! End position of the last chunk header read.
    long getChunkEnd() const { return ChunkEnd; }
    //! Body length of the last chunk header read.
    irr::s32 getChunkLength() const { return ChunkLength; }
    //! True when the position is at or past the end of the file.
    bool isAtEnd() const;
    //! Current position in the file.
    long getPosition() const;
    //! Size of the file.
    long getSize() const;
    //! Bytes between the position and the end of the file.
    long getRemaining() const;
    //! Seeks to a position, clamped to the file.
    void seek(long position);
    //! Seeks to position 0.
    void rewind();
    //! Seeks to 10 bytes before the end of the file.
    void abandon();

    irr::s32 readInt32();
    irr::u16 readUInt16();
    irr::f32 readFloat32();
    irr::u8 readUInt8();
    bool readBool8();
    //! Leaves target unchanged when the stored count is rejected.
    void readString(irr::core::stringc& target);
    irr::core::stringc readString();
    irr::core::vector3df readVector3();
    irr::core::vector2df readVector2();
    irr::video::SColorf readColorf();
    irr::core::aabbox3df readBox3();
    //! Reads count raw bytes; false on a short read.
    bool readBytes(void* target, irr::u32 count);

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

    irr::io::IReadFile* getFile() const { return File; }
    irr::IrrlichtDevice* getDevice() const { return Device; }
    irr::sound::ISoundEngine* getSoundEngine() const { return SoundEngine; }

private:
    irr::io::IReadFile* File;
    irr::IrrlichtDevice* Device;
    irr::sound::ISoundEngine* SoundEngine;
    irr::s32 ChunkLength = 0;
    long ChunkEnd = 0;
};
