/*
 * Records calls in public fields instead of making sound. 2D and 3D playback share one private
 * method that creates a sound, keeps it and returns it if it is tracked; streams are created and
 * kept in a similar way. Handles are reference counted: the engine holds one reference to each
 * until it is destroyed, and whoever receives a handle owns another. Time never ends a sound, so
 * it stays unfinished until it is stopped or a test sets its flag.
 */
#pragma once

#include "engine/ISoundEngine.h"

#include <irrlicht.h>

#include <set>
#include <string>
#include <vector>

//! A sound handle that only remembers what was done to it; a test decides when it ends.
class CRecordingSound : public irr::sound::ISound
{
public:
    void setPosition(const irr::core::vector3df& position) override
    {
        Position = position;
        // Counts calls even when the position is unchanged; the starting position of a 3D sound is
        // stored directly and isn't counted.
        ++PositionCalls;
    }
    void setVolume(irr::f32 volume) override { Volume = volume; }
    void setMinDistance(irr::f32 distance) override { MinDistance = distance; }
    void setMaxDistance(irr::f32 distance) override { MaxDistance = distance; }
    void setIsPaused(bool paused) override { Paused = paused; }
    bool isFinished() const override { return Finished; }
    void stop() override
    {
        // Kept apart from Finished so a test can tell a stopped sound from one it let end by
        // setting Finished itself.
        Stopped = true;
        Finished = true;
    }

    std::string Name;
    bool Positional = false;
    bool Looped = false;
    bool Paused = false;
    bool Finished = false;
    bool Stopped = false;
    irr::core::vector3df Position;
    int PositionCalls = 0;
    // The -1 here and in the two distances shows that the setter was never called.
    irr::f32 Volume = -1;
    irr::f32 MinDistance = -1;
    irr::f32 MaxDistance = -1;
};

//! A streamed sound that keeps the samples it was given and what was done to it.
class CRecordingStreamedSound : public irr::sound::ISoundStream
{
public:
    CRecordingStreamedSound(irr::u32 rate, irr::u32 channels) : Rate(rate), Channels(channels) {}

    void setPosition(const irr::core::vector3df&) override {}
    void setVolume(irr::f32) override {}
    void setMinDistance(irr::f32) override {}
    void setMaxDistance(irr::f32) override {}
    void setIsPaused(bool paused) override { Paused = paused; }
    // The end of input doesn't finish a stream; only stop does.
    bool isFinished() const override { return Stopped; }
    void stop() override { Stopped = true; }
    bool queueSamples(const irr::s16* samples, irr::u32 frameCount) override
    {
        // A frame holds one sample per channel, so 100 stereo frames append 200 samples.
        Samples.insert(Samples.end(), samples, samples + frameCount * Channels);
        return true;
    }
    irr::f32 getQueuedSeconds() const override
    {
        // Nothing is consumed, so this is the length of everything queued so far, even after a
        // flush: 44100 samples in stereo at a rate of 22050 give 1 second.
        return irr::f32(Samples.size()) / Channels / Rate;
    }
    irr::f64 getPlayedSeconds() const override { return 0; }
    void flush() override { ++Flushes; }
    void endOfInput() override { InputEnded = true; }

    irr::u32 Rate;
    irr::u32 Channels;
    // Streams start paused.
    bool Paused = true;
    bool Stopped = false;
    bool InputEnded = false;
    int Flushes = 0;
    std::vector<irr::s16> Samples;
};

//! A sound engine that plays nothing and keeps every sound and stream it handed out, so tests
//! can see how nodes, actions and movies drive it. Names in Unplayable give no sound.
class CRecordingSoundEngine : public irr::sound::ISoundEngine
{
public:
    ~CRecordingSoundEngine() override
    {
        // Gives up the engine's own reference; a handle that someone else still holds outlives the
        // engine.
        for (CRecordingSound* sound : Sounds)
            sound->drop();
        for (CRecordingStreamedSound* stream : Streams)
            stream->drop();
    }

    void setListenerPosition(const irr::core::vector3df& position, const irr::core::vector3df& look,
                             const irr::core::vector3df& up, const irr::core::vector3df&) override
    {
        ListenerPosition = position;
        ListenerLook = look;
    }
    bool addSoundSourceFromMemory(const void*, irr::u32, const irr::c8* name) override
    {
        // The sound data is ignored, and a name added twice is listed and counted twice.
        Sources.push_back(name);
        return true;
    }
    bool hasSoundSource(const irr::c8* name) const override
    {
        for (const std::string& source : Sources)
            if (source == name)
                return true;
        return false;
    }
    irr::u32 getSoundSourceCount() const override { return irr::u32(Sources.size()); }
    const irr::c8* getSoundSourceName(irr::u32 index) const override
    {
        // The index must be below getSoundSourceCount(), and the pointer is good only until
        // Sources changes.
        return Sources[index].c_str();
    }
    irr::sound::ISound* play2D(const irr::c8* name, bool looped, bool startPaused,
                               bool track) override
    {
        // The null position is what marks the sound as not positional.
        return play(name, nullptr, looped, startPaused, track);
    }
    irr::sound::ISound* play3D(const irr::c8* name, const irr::core::vector3df& position,
                               bool looped, bool startPaused, bool track) override
    {
        return play(name, &position, looped, startPaused, track);
    }
    void stopAllSounds() override
    {
        ++StopAllCalls;
        // Reaches sounds that have already ended too, but leaves streams alone.
        for (CRecordingSound* sound : Sounds)
            sound->stop();
    }
    irr::sound::ISoundStream* createSoundStream(irr::u32 rate, irr::u32 channels) override
    {
        auto* stream = new CRecordingStreamedSound(rate, channels);
        // A new object starts with one reference; this adds a second, so the caller and the engine
        // can each drop theirs.
        stream->grab();
        Streams.push_back(stream);
        return stream;
    }
    void setMasterVolume(irr::f32 volume) override { MasterVolume = volume; }
    irr::f32 getMasterVolume() const override { return MasterVolume; }

    //! The last sound handed out, or null.
    CRecordingSound* last() const { return Sounds.empty() ? nullptr : Sounds.back(); }

    std::vector<std::string> Sources;
    std::set<std::string> Unplayable;
    // In the order played; ended sounds stay in the list, so an index keeps naming the same sound.
    std::vector<CRecordingSound*> Sounds;
    std::vector<CRecordingStreamedSound*> Streams;
    int PlayCalls = 0;
    int StopAllCalls = 0;
    irr::f32 MasterVolume = 1.f;
    irr::core::vector3df ListenerPosition;
    irr::core::vector3df ListenerLook;

private:
    irr::sound::ISound* play(const irr::c8* name, const irr::core::vector3df* position, bool looped,
                             bool startPaused, bool track)
    {
        // Counted first, so attempts that give no sound are included.
        ++PlayCalls;
        // The name needn't be among Sources to play.
        if (Unplayable.count(name))
            return nullptr;
        CRecordingSound* sound = new CRecordingSound();
        sound->Name = name;
        sound->Positional = position != nullptr;
        if (position)
            sound->Position = *position;
        sound->Looped = looped;
        sound->Paused = startPaused;
        Sounds.push_back(sound);
        // An untracked sound gives the caller null but is already recorded, so a test can still
        // inspect it through last().
        if (!track)
            return nullptr;
        // This reference belongs to the caller, who has to drop it.
        sound->grab();
        return sound;
    }
};
