/*
 * Reads a decoder to its end in blocks, converts the frames to the wanted channel count and
 * uploads them to one OpenAL buffer, which is deleted with its owner.
 */
#include "sound/SSoundBuffer.h"

#include "sound/COpenALFunctions.h"

#include "sound/IAudioDecoder.h"
#include "sound/SampleFormat.h"

#include <vector>

namespace irr
{
namespace sound
{

std::shared_ptr<SSoundBuffer> SSoundBuffer::decode(IAudioDecoder& decoder, u32 channels)
{
    const u32 from = decoder.getChannelCount();
    const u32 chunk = 16384;
    std::vector<s16> decoded;
    // Only a hint: an unknown length reserves nothing and the vector grows as blocks arrive.
    decoded.reserve(size_t(decoder.getFrameCount()) * from);
    std::vector<s16> block(size_t(chunk) * from);
    while (const u32 frames = decoder.read(block.data(), chunk))
        decoded.insert(decoded.end(), block.begin(), block.begin() + frames * from);
    const u32 frames = u32(decoded.size() / from);
    if (frames == 0)
        return nullptr;
    if (channels != from)
    {
        std::vector<s16> converted(size_t(frames) * channels);
        convertChannels(decoded.data(), frames, from, converted.data(), channels);
        decoded.swap(converted);
    }
    auto buffer = std::make_shared<SSoundBuffer>();
    // Clears an earlier error, so that the check after the upload answers for these calls alone.
    al().alGetError();
    al().alGenBuffers(1, &buffer->Id);
    al().alBufferData(buffer->Id, formatForChannels(channels), decoded.data(),
                      ALsizei(decoded.size() * sizeof(s16)), ALsizei(decoder.getSampleRate()));
    // Returning null here also destroys the new object, whose destructor deletes the id if one was
    // generated.
    if (al().alGetError() != AL_NO_ERROR)
        return nullptr;
    return buffer;
}

SSoundBuffer::~SSoundBuffer()
{
    if (Id)
        al().alDeleteBuffers(1, &Id);
}

} // namespace sound
} // namespace irr
