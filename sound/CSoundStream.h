#pragma once

#include "sound/CSound.h"

#include <deque>
#include <vector>

namespace irr
{
namespace sound
{

//! A 2D sound fed by its producer: every queued block becomes one OpenAL buffer on the
//! source's queue, and played buffers are reused.
class CSoundStream : public CSound, public ISoundStream
{
public:
    //! At most this much is held queued; queueSamples refuses more.
    static constexpr f32 MaxQueuedSeconds = 1.f;

    CSoundStream(CSoundDevice* device, u32 sampleRate, u32 channels);
    ~CSoundStream() override;

    bool queueSamples(const s16* samples, u32 frames) override;
    f32 getQueuedSeconds() const override;
    f64 getPlayedSeconds() const override;
    void flush() override;
    void endOfInput() override;

    void service() override;

private:
    //! Moves the played buffers to the free list and counts their frames as heard.
    void reclaimPlayed();
    //! Frames the source has played of the buffer at the front of the queue.
    u32 playedOfFront() const;

    u32 SampleRate;
    u32 Channels;
    bool InputEnded = false;
    u64 PlayedFrames = 0;
    std::deque<u32> QueuedFrames;
    u64 QueuedTotal = 0;
    std::vector<u32> FreeBuffers;
    std::vector<u32> AllBuffers;
};

} // namespace sound
} // namespace irr
