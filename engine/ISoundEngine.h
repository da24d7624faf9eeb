#pragma once

#include <irrlicht.h>

namespace irr
{
namespace sound
{

//! A playing sound. Released with drop().
class ISound : public virtual IReferenceCounted
{
public:
    //! Moves a 3D sound.
    virtual void setPosition(const core::vector3df& position) = 0;
    //! Volume from 0 to 1.
    virtual void setVolume(f32 volume) = 0;
    //! Distance below which a 3D sound plays at full volume.
    virtual void setMinDistance(f32 distance) = 0;
    //! Distance beyond which a 3D sound gets no quieter.
    virtual void setMaxDistance(f32 distance) = 0;
    //! Pauses or resumes.
    virtual void setIsPaused(bool paused) = 0;
    //! True once a non-looped sound has played to its end or was stopped.
    virtual bool isFinished() const = 0;
    //! Stops playback for good.
    virtual void stop() = 0;
};

//! A 2D sound fed by its producer as it decodes (a movie's audio track). Volume, pausing,
//! stop and finished come from ISound; a stream is finished once stopped, or once it was
//! told its input ended and everything queued has played. The positional operations of
//! ISound do nothing on a stream.
class ISoundStream : public virtual ISound
{
public:
    //! Queues interleaved signed 16-bit frames (frames x channels values); the stream copies
    //! them. False when it already holds enough: the producer keeps them and tries later.
    virtual bool queueSamples(const s16* samples, u32 frames) = 0;
    //! Seconds queued and not yet heard.
    virtual f32 getQueuedSeconds() const = 0;
    //! Seconds heard since creation or the last flush, for keeping pictures in step.
    virtual f64 getPlayedSeconds() const = 0;
    //! Discards everything queued (a seek or a restart); the played time starts again at 0.
    virtual void flush() = 0;
    //! No more samples follow: the stream finishes once what is queued has played.
    virtual void endOfInput() = 0;
};

//! The player's sound engine, as the rest of the system sees it.
class ISoundEngine : public virtual IReferenceCounted
{
public:
    //! Places the listener: position, look direction, up vector and a fixed world up.
    virtual void setListenerPosition(const core::vector3df& position,
                                     const core::vector3df& lookDirection,
                                     const core::vector3df& up, const core::vector3df& worldUp) = 0;

    //! Adds a source from bytes in memory under a name; the engine copies the bytes.
    virtual bool addSoundSourceFromMemory(const void* data, u32 size, const c8* name) = 0;
    //! Whether a source of that name exists.
    virtual bool hasSoundSource(const c8* name) const = 0;
    //! Number of loaded sources.
    virtual u32 getSoundSourceCount() const = 0;
    //! Name of source i.
    virtual const c8* getSoundSourceName(u32 index) const = 0;

    //! Plays a source or file as a 2D sound; returns a handle only when track is true.
    virtual ISound* play2D(const c8* nameOrFile, bool looped, bool startPaused, bool track) = 0;
    //! Plays a source or file at a position; returns a handle only when track is true.
    virtual ISound* play3D(const c8* nameOrFile, const core::vector3df& position, bool looped,
                           bool startPaused, bool track) = 0;
    //! Stops every sound played with play2D or play3D; streams stop only through their own stop.
    virtual void stopAllSounds() = 0;

    //! A new stream of sampleRate Hz with 1 or 2 channels, started paused; null when the
    //! engine cannot make one. The caller drops it.
    virtual ISoundStream* createSoundStream(u32 sampleRate, u32 channels) = 0;

    //! Master volume from 0 to 1.
    virtual void setMasterVolume(f32 volume) = 0;
    virtual f32 getMasterVolume() const = 0;
};

} // namespace sound
} // namespace irr
