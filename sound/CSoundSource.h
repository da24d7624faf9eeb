#pragma once

#include <irrlicht.h>

#include <memory>
#include <vector>

namespace irr
{
namespace sound
{

class IAudioDecoder;
struct SSoundBuffer;

//! A named sound the engine can play: bytes it copied from memory, or a file it opens for
//! every play. Short sounds are decoded once per channel count and the buffer shared;
//! long ones are streamed by every sound that plays them.
class CSoundSource
{
public:
    //! Copies size bytes.
    CSoundSource(const core::stringc& name, const void* data, u32 size);
    //! Opened through fileSystem (null: the disk) at every play.
    CSoundSource(const core::stringc& name, io::IFileSystem* fileSystem);
    ~CSoundSource();

    const core::stringc& getName() const { return Name; }

    //! A decoder from the first frame; null with the reason in error.
    std::unique_ptr<IAudioDecoder> openDecoder(core::stringc& error) const;

    //! Whether a first decoder told the channel count and the length yet.
    bool isProbed() const { return Channels != 0; }
    //! Remembers what a first decoder told: longer than streamSeconds (or of unknown
    //! length) means streamed.
    void probe(const IAudioDecoder& decoder, f32 streamSeconds);
    u32 getChannelCount() const { return Channels; }
    bool isStreamed() const { return Streamed; }

    //! The whole decoded buffer of channels channels (1 or 2) made earlier, or null.
    std::shared_ptr<SSoundBuffer>& decodedBuffer(u32 channels) { return Decoded[channels - 1]; }

private:
    io::IReadFile* openFile() const;

    core::stringc Name;
    std::shared_ptr<const std::vector<u8>> Bytes;
    io::IFileSystem* FileSystem = nullptr;
    u32 Channels = 0;
    bool Streamed = false;
    std::shared_ptr<SSoundBuffer> Decoded[2];
};

} // namespace sound
} // namespace irr
