/*
 * Stands in for the sound engine in tests by recording instead of playing. Streams made by
 * createSoundStream are also kept in Streams, where a test can inspect the samples, pause state
 * and flush count that the code under test left behind. The other sound calls do nothing or return
 * fixed values.
 */
#pragma once

#include "engine/ISoundEngine.h"

#include <vector>

// A sound engine that plays nothing and keeps what streamed sounds were given.
class CRecordingStreamedSound : public irr::sound::ISoundStream
{
public:
    CRecordingStreamedSound(irr::u32 rate, irr::u32 channels) : Rate(rate), Channels(channels) {}

    void setPosition(const irr::core::vector3df&) override {}
    void setVolume(irr::f32) override {}
    void setMinDistance(irr::f32) override {}
    void setMaxDistance(irr::f32) override {}
    void setIsPaused(bool paused) override { Paused = paused; }
    // Only stop() finishes a stream; endOfInput() merely sets its own flag.
    bool isFinished() const override { return Stopped; }
    void stop() override { Stopped = true; }
    bool queueSamples(const irr::s16* samples, irr::u32 frameCount) override
    {
        // Counts are in frames, so 100 stereo frames append 200 values.
        Samples.insert(Samples.end(), samples, samples + frameCount * Channels);
        return true;
    }
    irr::f32 getQueuedSeconds() const override
    {
        // Nothing consumes the samples, so this only grows: 88200 values in stereo at 44100 Hz
        // make one second.
        return irr::f32(Samples.size()) / Channels / Rate;
    }
    // Playback time stands still, whatever has been queued.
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

class CRecordingSoundEngine : public irr::sound::ISoundEngine
{
public:
    ~CRecordingSoundEngine() override
    {
        // Releases the list's references; a stream the caller still holds lives on.
        for (CRecordingStreamedSound* sound : Streams)
            sound->drop();
    }
    void setListenerPosition(const irr::core::vector3df&, const irr::core::vector3df&,
                             const irr::core::vector3df&, const irr::core::vector3df&) override
    {
    }
    bool addSoundSourceFromMemory(const void*, irr::u32, const irr::c8*) override { return false; }
    bool hasSoundSource(const irr::c8*) const override { return false; }
    irr::u32 getSoundSourceCount() const override { return 0; }
    const irr::c8* getSoundSourceName(irr::u32) const override { return ""; }
    irr::sound::ISound* play2D(const irr::c8*, bool, bool, bool) override { return nullptr; }
    irr::sound::ISound* play3D(const irr::c8*, const irr::core::vector3df&, bool, bool,
                               bool) override
    {
        return nullptr;
    }
    void stopAllSounds() override {}
    irr::sound::ISoundStream* createSoundStream(irr::u32 rate, irr::u32 channels) override
    {
        auto* sound = new CRecordingStreamedSound(rate, channels);
        // The first reference goes to the caller and this one belongs to Streams, so the recording
        // outlasts the caller's drop.
        sound->grab();
        Streams.push_back(sound);
        return sound;
    }
    void setMasterVolume(irr::f32) override {}
    irr::f32 getMasterVolume() const override { return 1; }

    std::vector<CRecordingStreamedSound*> Streams;
};
