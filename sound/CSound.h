#pragma once

#include "engine/ISoundEngine.h"

#include <irrlicht.h>

#include <memory>
#include <vector>

namespace irr
{
namespace sound
{

class CSoundDevice;
class IAudioDecoder;
struct SSoundBuffer;

//! One playing sound on its own OpenAL source: a whole decoded buffer, or a decoder that
//! the device's thread streams from a few buffers ahead. Made by the engine, started
//! paused; finished once a sound that is not looped has played out, or after stop.
class CSound : public virtual ISound
{
public:
    //! A 2D sound plays at the listener, unattenuated; a 3D one at its position.
    CSound(CSoundDevice* device, bool positional, bool looped);
    ~CSound() override;

    //! False when OpenAL had no source left for it.
    bool hasSource() const { return Source != 0; }
    //! Plays a whole decoded buffer.
    void playBuffer(std::shared_ptr<SSoundBuffer> buffer);
    //! Streams from decoder in channels channels; queues the first buffer at once so the
    //! sound starts without waiting for the thread. False when it holds no frame.
    bool playStream(std::unique_ptr<IAudioDecoder> decoder, u32 channels);

    void setPosition(const core::vector3df& position) override;
    void setVolume(f32 volume) override;
    void setMinDistance(f32 distance) override;
    void setMaxDistance(f32 distance) override;
    void setIsPaused(bool paused) override;
    bool isFinished() const override;
    void stop() override;

    //! Called by the device's thread under its lock: refills a stream, notices the end.
    virtual void service();

protected:
    //! The source's state: AL_INITIAL, AL_PLAYING, AL_PAUSED or AL_STOPPED.
    s32 sourceState() const;
    //! Unqueues the buffers the source has played; returns them in order.
    std::vector<u32> takeProcessedBuffers();
    //! Starts the source again when it ran dry while it should play.
    void resumeIfStarved();

    CSoundDevice* Device;
    u32 Source = 0;
    bool Started = false;
    bool Paused = true;
    bool Finished = false;

private:
    bool fillStreamBuffer(u32 buffer);
    void releaseStream();

    bool Positional;
    bool Looped;
    f32 MinDistance = 1.f;
    f32 MaxDistance = 1e30f;
    std::shared_ptr<SSoundBuffer> Buffer;
    std::unique_ptr<IAudioDecoder> Decoder;
    u32 StreamChannels = 0;
    bool DecoderDone = false;
    std::vector<u32> StreamBuffers;
    std::vector<s16> Scratch;
};

} // namespace sound
} // namespace irr
