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
    //! Stops every sound.
    virtual void stopAllSounds() = 0;

    //! Master volume from 0 to 1.
    virtual void setMasterVolume(f32 volume) = 0;
    virtual f32 getMasterVolume() const = 0;
};

} // namespace sound
} // namespace irr
