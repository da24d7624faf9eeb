/*
 * Opens a named sound afresh for every decoder: from bytes held in memory, through a file system,
 * or straight from the disk. openDecoder takes its file from openFile and hands it to
 * openAudioDecoder. probe keeps what a first decoder reports and settles whether the sound is
 * streamed.
 */
#include "sound/CSoundSource.h"

#include "sound/AudioDecoders.h"
#include "sound/CSharedMemoryReadFile.h"
#include "sound/IAudioDecoder.h"
#include "sound/SSoundBuffer.h"

#include "platform/CPosixReadFile.h"

namespace irr
{
namespace sound
{

CSoundSource::CSoundSource(const core::stringc& name, const void* data, u32 size)
    : Name(name), Bytes(std::make_shared<const std::vector<u8>>(
                      static_cast<const u8*>(data), static_cast<const u8*>(data) + size))
{
}

CSoundSource::CSoundSource(const core::stringc& name, io::IFileSystem* fileSystem)
    : Name(name), FileSystem(fileSystem)
{
    if (FileSystem)
        FileSystem->grab();
}

CSoundSource::~CSoundSource()
{
    if (FileSystem)
        FileSystem->drop();
}

io::IReadFile* CSoundSource::openFile() const
{
    if (Bytes)
        return new CSharedMemoryReadFile(Bytes, Name);
    if (FileSystem)
        return FileSystem->createAndOpenFile(Name);
    return platform::CPosixReadFile::open(Name.c_str(), Name);
}

void CSoundSource::probe(const IAudioDecoder& decoder, f32 streamSeconds)
{
    Channels = decoder.getChannelCount();
    const u64 frames = decoder.getFrameCount();
    // At 44100 Hz with a limit of 8 seconds, 352800 frames are still decoded whole and 352801 are
    // streamed.
    Streamed = frames == 0 || f32(frames) > streamSeconds * f32(decoder.getSampleRate());
}

std::unique_ptr<IAudioDecoder> CSoundSource::openDecoder(core::stringc& error) const
{
    io::IReadFile* file = openFile();
    if (!file)
    {
        error = "could not open the file";
        return nullptr;
    }
    std::unique_ptr<IAudioDecoder> decoder = openAudioDecoder(file, error);
    // Releases the reference openFile returned, whether or not a decoder came out of it.
    file->drop();
    return decoder;
}

} // namespace sound
} // namespace irr
