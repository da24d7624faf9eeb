#pragma once

#include "engine/ISoundEngine.h"

#include <irrlicht.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace irr
{
namespace sound
{

class CSound;
class CSoundDevice;
class CSoundDeviceOpener;
class CSoundSource;

//! The player's sound engine on OpenAL Soft: sources from memory or files decoded by
//! libsndfile and libopenmpt, 2D and 3D sounds with handles, a listener and a master
//! volume. Without an audio device it plays silently on a loopback output.
class CSoundEngine : public ISoundEngine
{
public:
    //! Sounds longer than this are streamed instead of decoded whole.
    static constexpr f32 DefaultStreamSeconds = 8.f;

    //! The engine on the default output (or a silent one), or null when OpenAL cannot mix
    //! at all. Files are opened through device's file system, else from the disk; problems
    //! go to logger, else to the device's. The device is grabbed, so that what the engine
    //! uses of it never outlives it; so is the logger.
    static CSoundEngine* create(IrrlichtDevice* device, ILogger* logger = nullptr,
                                f32 streamSeconds = DefaultStreamSeconds);
    //! The same on the output opener opened (or is opening).
    static CSoundEngine* create(IrrlichtDevice* device, CSoundDeviceOpener& output,
                                ILogger* logger = nullptr,
                                f32 streamSeconds = DefaultStreamSeconds);
    ~CSoundEngine() override;

    //! True when no audio device was found and sounds play silently.
    bool isSilent() const;

    void setListenerPosition(const core::vector3df& position, const core::vector3df& lookDirection,
                             const core::vector3df& up, const core::vector3df& worldUp) override;
    bool addSoundSourceFromMemory(const void* data, u32 size, const c8* name) override;
    bool hasSoundSource(const c8* name) const override;
    u32 getSoundSourceCount() const override;
    const c8* getSoundSourceName(u32 index) const override;
    ISound* play2D(const c8* nameOrFile, bool looped, bool startPaused, bool track) override;
    ISound* play3D(const c8* nameOrFile, const core::vector3df& position, bool looped,
                   bool startPaused, bool track) override;
    void stopAllSounds() override;
    ISoundStream* createSoundStream(u32 sampleRate, u32 channels) override;
    void setMasterVolume(f32 volume) override;
    f32 getMasterVolume() const override { return MasterVolume; }

private:
    CSoundEngine(CSoundDevice* output, IrrlichtDevice* device, ILogger* logger, f32 streamSeconds);
    //! The engine on output, which it takes over; null when output is.
    static CSoundEngine* createOn(CSoundDevice* output, IrrlichtDevice* device, ILogger* logger,
                                  f32 streamSeconds);

    ISound* play(const c8* nameOrFile, const core::vector3df* position, bool looped,
                 bool startPaused, bool track);
    //! The source of that name, made from the file of that name on its first play.
    CSoundSource* findOrOpenSource(const c8* nameOrFile);
    //! Gives sound what it plays: the shared decoded buffer, or a stream of its own.
    bool feed(CSound* sound, CSoundSource& source, bool positional, core::stringc& error);
    //! Lets go of the untracked sounds that have finished.
    void dropFinished();
    //! Says it once per name.
    void reportFailure(const core::stringc& name, const core::stringc& why);

    CSoundDevice* Device;
    IrrlichtDevice* EngineDevice;
    ILogger* Logger;
    io::IFileSystem* FileSystem;
    f32 StreamSeconds;
    f32 MasterVolume = 1.f;
    std::vector<std::unique_ptr<CSoundSource>> Sources;
    std::map<std::string, CSoundSource*> SourcesByName;
    std::set<std::string> FailedNames;
    std::vector<CSound*> Playing;
};

} // namespace sound
} // namespace irr
