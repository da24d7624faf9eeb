/*
 * Lets libsndfile decode from an engine read file by handing it a table of callbacks whose user
 * pointer is that file. open() builds the decoder, and read() and rewind() then work on the
 * handle, which moves the file's position through the callbacks. The file is therefore held for as
 * long as the handle exists and should not be read by others meanwhile.
 */
#include "sound/CSndfileDecoder.h"

#include "sound/CAudioDecoderFunctions.h"

namespace irr
{
namespace sound
{
namespace
{

io::IReadFile* fileOf(void* user)
{
    return static_cast<io::IReadFile*>(user);
}

sf_count_t fileLength(void* user)
{
    return fileOf(user)->getSize();
}

sf_count_t seekFile(sf_count_t offset, int whence, void* user)
{
    io::IReadFile* file = fileOf(user);
    long target = long(offset);
    if (whence == SEEK_CUR)
        target += file->getPos();
    else if (whence == SEEK_END)
        target += file->getSize();
    // A target outside the file is refused before the file is moved: in a file of 100 bytes,
    // SEEK_END with -20 gives 80, while +1 gives -1.
    if (target < 0 || target > file->getSize() || !file->seek(target))
        return -1;
    return file->getPos();
}

sf_count_t readFile(void* data, sf_count_t count, void* user)
{
    return fileOf(user)->read(data, size_t(count));
}

// Fills the table's write slot; the handle is opened with SFM_READ.
sf_count_t writeNothing(const void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t tellFile(void* user)
{
    return fileOf(user)->getPos();
}

SF_VIRTUAL_IO VirtualIo = {fileLength, seekFile, readFile, writeNothing, tellFile};

} // namespace

CSndfileDecoder::CSndfileDecoder(const CAudioDecoderFunctions& functions, io::IReadFile* file)
    : Functions(functions), File(file)
{
    File->grab();
}

CSndfileDecoder::~CSndfileDecoder()
{
    // The handle is closed before the file is dropped, since its callbacks still point at the
    // file.
    if (Handle)
        Functions.sf_close(Handle);
    File->drop();
}

std::unique_ptr<CSndfileDecoder> CSndfileDecoder::open(const CAudioDecoderFunctions& functions,
                                                       io::IReadFile* file, core::stringc& error)
{
    // Built before the handle so that each early return below cleans up through the destructor,
    // which copes with a null handle.
    std::unique_ptr<CSndfileDecoder> decoder(new CSndfileDecoder(functions, file));
    SF_INFO info = {};
    decoder->Handle = functions.sf_open_virtual(&VirtualIo, SFM_READ, &info, file);
    if (!decoder->Handle)
    {
        // With no handle to ask, sf_strerror(nullptr) gives the reason of the failed open.
        error = functions.sf_strerror(nullptr);
        return nullptr;
    }
    if (info.channels < 1 || info.samplerate < 1)
    {
        error = "no channels or no sample rate";
        return nullptr;
    }
    decoder->Channels = u32(info.channels);
    decoder->SampleRate = u32(info.samplerate);
    decoder->Frames = info.frames > 0 ? u64(info.frames) : 0;
    // Floating-point sources that go beyond full scale are clipped, not wrapped round.
    functions.sf_command(decoder->Handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return decoder;
}

u32 CSndfileDecoder::read(s16* samples, u32 frames)
{
    // Counts frames, not samples, so the caller's array needs room for frames times Channels
    // values.
    const sf_count_t got = Functions.sf_readf_short(Handle, samples, frames);
    return got > 0 ? u32(got) : 0;
}

bool CSndfileDecoder::rewind()
{
    return Functions.sf_seek(Handle, 0, SEEK_SET) == 0;
}

} // namespace sound
} // namespace irr
