/*
 * Plays blocks of samples from a producer through the buffer queue of one OpenAL source.
 * queueSamples fills a free or new buffer and appends it; service takes back played buffers,
 * restarts a starved source and finishes the sound once input has ended and the queue is empty.
 * QueuedFrames mirrors the source's queue from front to back, so the totals move by whole buffers
 * and the source's own offset supplies the rest.
 */
#include "sound/CSoundStream.h"

#include "sound/COpenALFunctions.h"

#include "sound/CSoundDevice.h"
#include "sound/SampleFormat.h"

namespace irr
{
namespace sound
{

CSoundStream::CSoundStream(CSoundDevice* device, u32 sampleRate, u32 channels)
    : CSound(device, false, false), SampleRate(sampleRate), Channels(channels)
{
}

CSoundStream::~CSoundStream()
{
    // OpenAL refuses to delete a buffer that is still attached to a source, so the source is
    // stopped and emptied first.
    CSoundDevice::SLock lock(Device);
    if (Source)
    {
        al().alSourceStop(Source);
        al().alSourcei(Source, AL_BUFFER, 0);
    }
    if (!AllBuffers.empty())
        al().alDeleteBuffers(ALsizei(AllBuffers.size()), AllBuffers.data());
}

bool CSoundStream::queueSamples(const s16* samples, u32 frames)
{
    CSoundDevice::SLock lock(Device);
    if (Finished || InputEnded || frames == 0)
        return false;
    reclaimPlayed();
    // Only what already waits is weighed, not the new block: at 48000 Hz, 47999 unplayed frames
    // still admit it and 48000 do not.
    if (f32(QueuedTotal - playedOfFront()) >= MaxQueuedSeconds * f32(SampleRate))
        return false;
    u32 buffer = 0;
    if (FreeBuffers.empty())
    {
        al().alGenBuffers(1, &buffer);
        AllBuffers.push_back(buffer);
    }
    else
    {
        buffer = FreeBuffers.back();
        FreeBuffers.pop_back();
    }
    al().alBufferData(buffer, formatForChannels(Channels), samples,
                      ALsizei(frames * Channels * sizeof(s16)), ALsizei(SampleRate));
    al().alSourceQueueBuffers(Source, 1, &buffer);
    QueuedFrames.push_back(frames);
    QueuedTotal += frames;
    // A source that ran out of buffers has stopped, and queueing another does not start it again.
    if (Started && !Paused)
        resumeIfStarved();
    return true;
}

f32 CSoundStream::getQueuedSeconds() const
{
    CSoundDevice::SLock lock(Device);
    return f32(QueuedTotal - playedOfFront()) / f32(SampleRate);
}

f64 CSoundStream::getPlayedSeconds() const
{
    CSoundDevice::SLock lock(Device);
    return f64(PlayedFrames + playedOfFront()) / f64(SampleRate);
}

void CSoundStream::flush()
{
    CSoundDevice::SLock lock(Device);
    al().alSourceStop(Source);
    al().alSourcei(Source, AL_BUFFER, 0);
    // Detaching emptied the whole queue, so every buffer ever made is free again.
    FreeBuffers = AllBuffers;
    QueuedFrames.clear();
    QueuedTotal = 0;
    PlayedFrames = 0;
}

void CSoundStream::endOfInput()
{
    CSoundDevice::SLock lock(Device);
    InputEnded = true;
}

void CSoundStream::service()
{
    if (Finished || !Started || Paused)
        return;
    reclaimPlayed();
    resumeIfStarved();
    if (InputEnded && QueuedFrames.empty())
        Finished = true;
}

void CSoundStream::reclaimPlayed()
{
    for (u32 buffer : takeProcessedBuffers())
    {
        FreeBuffers.push_back(buffer);
        if (QueuedFrames.empty())
            continue;
        PlayedFrames += QueuedFrames.front();
        QueuedTotal -= QueuedFrames.front();
        QueuedFrames.pop_front();
    }
}

u32 CSoundStream::playedOfFront() const
{
    if (QueuedFrames.empty())
        return 0;
    ALint offset = 0;
    al().alGetSourcei(Source, AL_SAMPLE_OFFSET, &offset);
    return u32(offset);
}

} // namespace sound
} // namespace irr
