/*
 * Drives one OpenAL source, fed either by a single shared buffer or by a small ring of buffers
 * refilled from a decoder. The engine calls playBuffer() or playStream() once, sets the position
 * and then unpauses; from there the device's thread calls service() to refill the queue and to
 * notice the end. Both threads touch the same members, so the public calls that use OpenAL take
 * the device's lock, while the helpers and service() rely on their caller holding it.
 */
#include "sound/CSound.h"

#include "sound/COpenALFunctions.h"

#include "sound/CSoundDevice.h"
#include "sound/IAudioDecoder.h"
#include "sound/SSoundBuffer.h"
#include "sound/SampleFormat.h"

#include <algorithm>

namespace irr
{
namespace sound
{
namespace
{

// A stream keeps this many buffers of this many frames queued ahead.
const u32 StreamBufferCount = 4;
// At 44100 Hz one buffer lasts about 186 ms, so four hold roughly 0.74 s, far more than the 10 ms
// between two services.
const u32 StreamBufferFrames = 8192;

// The engine's coordinates are left-handed, OpenAL's right-handed: z points the other way.
void setSourceVector(u32 source, ALenum what, const core::vector3df& v)
{
    al().alSource3f(source, what, v.X, v.Y, -v.Z);
}

} // namespace

CSound::CSound(CSoundDevice* device, bool positional, bool looped)
    : Device(device), Positional(positional), Looped(looped)
{
    Device->grab();
    CSoundDevice::SLock lock(Device);
    // Clears an older error, which would otherwise be taken for a failure of alGenSources.
    al().alGetError();
    al().alGenSources(1, &Source);
    if (al().alGetError() != AL_NO_ERROR)
    {
        Source = 0;
        return;
    }
    // Relative to the listener and with no position set, the source sits at the listener; a
    // rolloff of 0 switches off any fall with distance.
    if (!Positional)
    {
        al().alSourcei(Source, AL_SOURCE_RELATIVE, AL_TRUE);
        al().alSourcef(Source, AL_ROLLOFF_FACTOR, 0.f);
    }
    al().alSourcef(Source, AL_REFERENCE_DISTANCE, MinDistance);
    al().alSourcef(Source, AL_MAX_DISTANCE, MaxDistance);
    Device->addLiveSound(this);
}

CSound::~CSound()
{
    {
        CSoundDevice::SLock lock(Device);
        // Taken off the list under the lock, so the thread cannot service a sound that is being
        // destroyed.
        Device->removeLiveSound(this);
        if (Source)
        {
            // The order matters: OpenAL refuses to delete a buffer that is still attached to a
            // source, so the source goes first and its buffers after it.
            al().alSourceStop(Source);
            al().alSourcei(Source, AL_BUFFER, 0);
            al().alDeleteSources(1, &Source);
        }
        releaseStream();
        Buffer.reset();
    }
    Device->drop();
}

void CSound::playBuffer(std::shared_ptr<SSoundBuffer> buffer)
{
    CSoundDevice::SLock lock(Device);
    Buffer = std::move(buffer);
    al().alSourcei(Source, AL_BUFFER, ALint(Buffer->Id));
    al().alSourcei(Source, AL_LOOPING, Looped ? AL_TRUE : AL_FALSE);
}

bool CSound::playStream(std::unique_ptr<IAudioDecoder> decoder, u32 channels)
{
    CSoundDevice::SLock lock(Device);
    Decoder = std::move(decoder);
    StreamChannels = channels;
    StreamBuffers.resize(StreamBufferCount);
    al().alGenBuffers(ALsizei(StreamBuffers.size()), StreamBuffers.data());
    // Only the first buffer is decoded here; service() fills the other three once the sound has
    // started.
    if (!fillStreamBuffer(StreamBuffers[0]))
        return false;
    return true;
}

bool CSound::fillStreamBuffer(u32 buffer)
{
    if (DecoderDone)
        return false;
    const u32 from = Decoder->getChannelCount();
    // The conversion below works in place, so the array must fit the wider layout: mono played as
    // stereo needs 8192 * 2 = 16384 samples.
    Scratch.resize(size_t(StreamBufferFrames) * std::max(from, StreamChannels));
    u32 frames = Decoder->read(Scratch.data(), StreamBufferFrames);
    // A looped stream starts over at its end; one that gives nothing even then is empty.
    if (frames == 0 && Looped && Decoder->rewind())
        frames = Decoder->read(Scratch.data(), StreamBufferFrames);
    if (frames == 0)
    {
        DecoderDone = true;
        return false;
    }
    convertChannels(Scratch.data(), frames, from, Scratch.data(), StreamChannels);
    al().alBufferData(buffer, formatForChannels(StreamChannels), Scratch.data(),
                      ALsizei(frames * StreamChannels * sizeof(s16)),
                      ALsizei(Decoder->getSampleRate()));
    al().alSourceQueueBuffers(Source, 1, &buffer);
    return true;
}

void CSound::releaseStream()
{
    Decoder.reset();
    if (!StreamBuffers.empty())
        al().alDeleteBuffers(ALsizei(StreamBuffers.size()), StreamBuffers.data());
    StreamBuffers.clear();
}

void CSound::setPosition(const core::vector3df& position)
{
    if (!Positional)
        return;
    CSoundDevice::SLock lock(Device);
    setSourceVector(Source, AL_POSITION, position);
}

void CSound::setVolume(f32 volume)
{
    CSoundDevice::SLock lock(Device);
    // Anything not above 0, NaN included, becomes silence, and 1.7 becomes 1.
    al().alSourcef(Source, AL_GAIN, volume > 0.f ? std::min(volume, 1.f) : 0.f);
}

void CSound::setMinDistance(f32 distance)
{
    if (!Positional || !(distance > 0))
        return;
    CSoundDevice::SLock lock(Device);
    MinDistance = distance;
    al().alSourcef(Source, AL_REFERENCE_DISTANCE, MinDistance);
    // The maximum given to OpenAL never lies below the minimum, while MaxDistance keeps the value
    // asked for: with minimum 50 and maximum 20 OpenAL gets 50, and lowering the minimum to 10
    // brings back 20.
    al().alSourcef(Source, AL_MAX_DISTANCE, std::max(MinDistance, MaxDistance));
}

void CSound::setMaxDistance(f32 distance)
{
    if (!Positional || !(distance > 0))
        return;
    CSoundDevice::SLock lock(Device);
    MaxDistance = distance;
    al().alSourcef(Source, AL_MAX_DISTANCE, std::max(MinDistance, MaxDistance));
}

void CSound::setIsPaused(bool paused)
{
    CSoundDevice::SLock lock(Device);
    // A finished sound cannot be started again, and repeating the current state must not reach
    // alSourcePlay, which would restart a playing source from its beginning.
    if (Finished || paused == Paused)
        return;
    Paused = paused;
    if (paused)
    {
        al().alSourcePause(Source);
        return;
    }
    Started = true;
    al().alSourcePlay(Source);
}

bool CSound::isFinished() const
{
    CSoundDevice::SLock lock(Device);
    return Finished;
}

void CSound::stop()
{
    CSoundDevice::SLock lock(Device);
    if (Finished)
        return;
    Finished = true;
    al().alSourceStop(Source);
}

s32 CSound::sourceState() const
{
    ALint state = AL_STOPPED;
    al().alGetSourcei(Source, AL_SOURCE_STATE, &state);
    return state;
}

std::vector<u32> CSound::takeProcessedBuffers()
{
    ALint processed = 0;
    al().alGetSourcei(Source, AL_BUFFERS_PROCESSED, &processed);
    std::vector<u32> buffers(size_t(std::max(processed, 0)));
    if (!buffers.empty())
        al().alSourceUnqueueBuffers(Source, ALsizei(buffers.size()), buffers.data());
    return buffers;
}

// A source whose queue ran out goes to AL_STOPPED and stays there even when new buffers are
// queued, so it has to be played again.
void CSound::resumeIfStarved()
{
    ALint queued = 0;
    al().alGetSourcei(Source, AL_BUFFERS_QUEUED, &queued);
    if (queued > 0 && sourceState() == AL_STOPPED)
        al().alSourcePlay(Source);
}

void CSound::service()
{
    // A source not yet started or paused is left alone, so only a sound that should be playing can
    // be marked finished.
    if (Finished || !Started || Paused)
        return;
    if (Decoder)
    {
        // The buffers not queued yet at the start, then those played since.
        ALint queued = 0;
        al().alGetSourcei(Source, AL_BUFFERS_QUEUED, &queued);
        std::vector<u32> free = takeProcessedBuffers();
        // queued was read before the played buffers were taken off, so it still counts them. Right
        // after playStream() it is 1 and buffers 1 to 3 are added; with a full queue it is 4 and
        // none is added twice. Once the decoder is done the count falls, but fillStreamBuffer()
        // then refuses every buffer.
        for (u32 i = u32(queued); i < StreamBuffers.size(); ++i)
            free.push_back(StreamBuffers[i]);
        for (u32 buffer : free)
            if (!fillStreamBuffer(buffer))
                break;
        resumeIfStarved();
    }
    if (sourceState() == AL_STOPPED)
        Finished = true;
}

} // namespace sound
} // namespace irr
