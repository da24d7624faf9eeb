#pragma once

#include <irrlicht.h>

#include <vector>

//! Writes the binary document format's primitives into memory; the mirror of
//! CTarnoDeserializer. Records write themselves through it; CTarnoDocumentSaver writes
//! the node tree, publish settings and embedded files with it.
class CTarnoSerializer
{
public:
    explicit CTarnoSerializer(irr::IrrlichtDevice* device = nullptr);

    //! Writes the 12-byte header with the given tag and version.
    void writeHeader(const char tag[4] = "tarn", const char version[4] = "0510");

    //! Starts a chunk: writes the tag and a length placeholder.
    void beginChunk(irr::u16 tag);
    //! Ends the innermost open chunk and fills in its length.
    void endChunk();

    void writeInt32(irr::s32 value);
    void writeUInt16(irr::u16 value);
    void writeFloat32(irr::f32 value);
    void writeUInt8(irr::u8 value);
    void writeBool8(bool value);
    void writeString(const irr::core::stringc& value);
    void writeVector3(const irr::core::vector3df& value);
    void writeVector2(const irr::core::vector2df& value);
    void writeColorf(const irr::video::SColorf& value);
    void writeBox3(const irr::core::aabbox3df& value);
    void writeBytes(const void* data, irr::u32 count);
    //! Writes count bytes of words of wordSize bytes each (an array of floats, colours or
    //! indices) in the format's little-endian order.
    void writeWords(const void* data, irr::u32 count, irr::u32 wordSize);

    //! Writes a stored name as it is; names are not made relative on writing.
    void writeFileName(const irr::core::stringc& name);
    //! Writes the texture's name, or an empty name for null.
    void writeTextureReference(const irr::video::ITexture* texture);
    //! Writes the mesh's name in the mesh cache, or an empty name.
    void writeMeshReference(const irr::scene::IAnimatedMesh* mesh);
    //! Writes a material record (the body of tag 11).
    void writeMaterial(const irr::video::SMaterial& material);

    irr::IrrlichtDevice* getDevice() const { return Device; }
    //! The bytes written so far.
    const std::vector<irr::u8>& data() const { return Data; }
    //! Writes everything to a file; false on failure.
    bool saveTo(const irr::io::path& fileName) const;

private:
    irr::IrrlichtDevice* Device;
    std::vector<irr::u8> Data;
    std::vector<size_t> OpenChunks;
};
