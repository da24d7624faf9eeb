/*
 * Plays sounds by name and keeps the sources behind them, so that a file is probed once and a
 * short sound decoded once for each channel count it is played in. A play request finds or opens
 * the source, makes a paused CSound, feeds it a buffer or a decoder, places it and only then
 * starts it. Playing holds one reference to each sound until dropFinished() or stopAllSounds()
 * releases it. Nothing here runs on a timer: finished sounds are released on the next play or
 * listener update. Names that fail are remembered and refused from then on.
 */
#include "sound/CSoundEngine.h"

#include "sound/COpenALFunctions.h"

#include "sound/CSound.h"
#include "sound/CSoundDevice.h"
#include "sound/CSoundDeviceOpener.h"
#include "sound/CSoundSource.h"
#include "sound/CSoundStream.h"
#include "sound/IAudioDecoder.h"
#include "sound/SSoundBuffer.h"
#include "sound/SampleFormat.h"

#include <algorithm>

namespace irr
{
namespace sound
{

CSoundEngine* CSoundEngine::create(IrrlichtDevice* device, ILogger* logger, f32 streamSeconds)
{
    if (!logger && device)
        logger = device->getLogger();
    return createOn(CSoundDevice::open(logger), device, logger, streamSeconds);
}

CSoundEngine* CSoundEngine::create(IrrlichtDevice* device, CSoundDeviceOpener& output,
                                   ILogger* logger, f32 streamSeconds)
{
    if (!logger && device)
        logger = device->getLogger();
    return createOn(output.take(logger), device, logger, streamSeconds);
}

CSoundEngine* CSoundEngine::createOn(CSoundDevice* output, IrrlichtDevice* device, ILogger* logger,
                                     f32 streamSeconds)
{
    if (!output)
        return nullptr;
    CSoundEngine* engine = new CSoundEngine(output, device, logger, streamSeconds);
    // The engine took its own reference in the constructor, so the one received here is given up:
    // the count goes from 1 to 2 and back to 1.
    output->drop();
    return engine;
}

CSoundEngine::CSoundEngine(CSoundDevice* output, IrrlichtDevice* device, ILogger* logger,
                           f32 streamSeconds)
    : Device(output), EngineDevice(device), Logger(logger),
      FileSystem(device ? device->getFileSystem() : nullptr), StreamSeconds(streamSeconds)
{
    // The engine device is held too, because FileSystem is a plain pointer obtained from it.
    Device->grab();
    if (EngineDevice)
        EngineDevice->grab();
    if (Logger)
        Logger->grab();
}

CSoundEngine::~CSoundEngine()
{
    // Sounds go first, then the sources, and the output last. A sound that a caller still tracks
    // is stopped but stays valid, as it holds its own reference to the output. The lock's block
    // must end before the drop, since the mutex belongs to the output.
    stopAllSounds();
    {
        // Decoded buffers go while the device's context is current.
        CSoundDevice::SLock lock(Device);
        Sources.clear();
    }
    if (Logger)
        Logger->drop();
    if (EngineDevice)
        EngineDevice->drop();
    Device->drop();
}

bool CSoundEngine::isSilent() const
{
    return Device->isSilent();
}

void CSoundEngine::setListenerPosition(const core::vector3df& position,
                                       const core::vector3df& lookDirection,
                                       const core::vector3df& up, const core::vector3df& worldUp)
{
    dropFinished();
    // An up vector along the look direction leaves no orientation; the world's up does.
    core::vector3df chosenUp = up;
    // The cross product is zero when both vectors are parallel: looking along (0, 1, 0) with up
    // (0, 1, 0) gives 0, so worldUp is used. A zero up vector is replaced the same way.
    if (chosenUp.crossProduct(lookDirection).getLengthSQ() == 0.f)
        chosenUp = worldUp;
    // Right-handed OpenAL: z flips, as for the sources.
    const ALfloat orientation[6] = {lookDirection.X, lookDirection.Y, -lookDirection.Z,
                                    chosenUp.X,      chosenUp.Y,      -chosenUp.Z};
    CSoundDevice::SLock lock(Device);
    al().alListener3f(AL_POSITION, position.X, position.Y, -position.Z);
    al().alListenerfv(AL_ORIENTATION, orientation);
}

bool CSoundEngine::addSoundSourceFromMemory(const void* data, u32 size, const c8* name)
{
    // The first source under a name stays; a duplicate is refused, not replaced. The data is not
    // examined here, so bytes that cannot be decoded show up only at the first play.
    if (!name || !*name || !data || size == 0 || hasSoundSource(name))
        return false;
    Sources.push_back(std::make_unique<CSoundSource>(name, data, size));
    // The map's plain pointer stays valid while Sources grows, because the vector moves the owning
    // pointers and not the sources themselves.
    SourcesByName[name] = Sources.back().get();
    return true;
}

bool CSoundEngine::hasSoundSource(const c8* name) const
{
    return name && SourcesByName.count(name) != 0;
}

u32 CSoundEngine::getSoundSourceCount() const
{
    return u32(Sources.size());
}

const c8* CSoundEngine::getSoundSourceName(u32 index) const
{
    return index < Sources.size() ? Sources[index]->getName().c_str() : nullptr;
}

ISound* CSoundEngine::play2D(const c8* nameOrFile, bool looped, bool startPaused, bool track)
{
    return play(nameOrFile, nullptr, looped, startPaused, track);
}

ISound* CSoundEngine::play3D(const c8* nameOrFile, const core::vector3df& position, bool looped,
                             bool startPaused, bool track)
{
    return play(nameOrFile, &position, looped, startPaused, track);
}

// Returns null when track is false even though the sound plays, so null alone does not mean
// failure.
ISound* CSoundEngine::play(const c8* nameOrFile, const core::vector3df* position, bool looped,
                           bool startPaused, bool track)
{
    dropFinished();
    if (!nameOrFile || !*nameOrFile || FailedNames.count(nameOrFile))
        return nullptr;
    // Held until the return, so the device's thread does not service the sound while it is being
    // set up. The calls below lock again, which the recursive mutex allows.
    CSoundDevice::SLock lock(Device);
    CSoundSource* source = findOrOpenSource(nameOrFile);
    if (!source)
        return nullptr;
    const bool positional = position != nullptr;
    CSound* sound = new CSound(Device, positional, looped);
    if (!sound->hasSource())
    {
        // Said every time: the next play may find a source free again.
        sound->drop();
        if (Logger)
            Logger->log(
                (core::stringc("Sound: no free OpenAL source to play ") + nameOrFile).c_str(),
                ELL_WARNING);
        return nullptr;
    }
    core::stringc error;
    if (!feed(sound, *source, positional, error))
    {
        sound->drop();
        reportFailure(nameOrFile, error);
        return nullptr;
    }
    // Set before the start, so that a 3D sound is not heard from the origin first.
    if (position)
        sound->setPosition(*position);
    if (!startPaused)
        sound->setIsPaused(false);
    // Playing takes over the reference from new; a tracked sound gets a second one, which the
    // caller must drop.
    Playing.push_back(sound);
    if (!track)
        return nullptr;
    sound->grab();
    return sound;
}

CSoundSource* CSoundEngine::findOrOpenSource(const c8* nameOrFile)
{
    auto found = SourcesByName.find(nameOrFile);
    std::unique_ptr<CSoundSource> opened;
    CSoundSource* source = nullptr;
    if (found != SourcesByName.end())
        source = found->second;
    else
    {
        // Held locally until it has been probed, so a file that cannot be opened leaves no entry
        // in Sources and is destroyed on return.
        opened = std::make_unique<CSoundSource>(nameOrFile, FileSystem);
        source = opened.get();
    }
    // Runs on the first play only. Registered memory sources pass through here as well, as they
    // are added without being probed.
    if (!source->isProbed())
    {
        core::stringc error;
        std::unique_ptr<IAudioDecoder> decoder = source->openDecoder(error);
        if (!decoder)
        {
            reportFailure(nameOrFile, error);
            return nullptr;
        }
        source->probe(*decoder, StreamSeconds);
    }
    if (opened)
    {
        Sources.push_back(std::move(opened));
        SourcesByName[nameOrFile] = source;
    }
    return source;
}

bool CSoundEngine::feed(CSound* sound, CSoundSource& source, bool positional, core::stringc& error)
{
    const u32 channels = playedChannels(source.getChannelCount(), positional);
    // A reference to the source's own slot for this channel count, so the assignment further down
    // also keeps the decoded buffer for later plays.
    std::shared_ptr<SSoundBuffer>& decoded = source.decodedBuffer(channels);
    if (!source.isStreamed() && decoded)
    {
        sound->playBuffer(decoded);
        return true;
    }
    // Each streamed play gets a decoder of its own, because a decoder has one reading position;
    // two plays of the same music would otherwise take frames from each other.
    std::unique_ptr<IAudioDecoder> decoder = source.openDecoder(error);
    if (!decoder)
        return false;
    if (source.isStreamed())
    {
        if (!sound->playStream(std::move(decoder), channels))
            error = "it holds no sound";
        // Relies on error being empty on entry, as play() passes it.
        return error.empty();
    }
    decoded = SSoundBuffer::decode(*decoder, channels);
    if (!decoded)
    {
        error = "it holds no sound";
        return false;
    }
    sound->playBuffer(decoded);
    return true;
}

void CSoundEngine::stopAllSounds()
{
    for (CSound* sound : Playing)
    {
        sound->stop();
        sound->drop();
    }
    Playing.clear();
}

ISoundStream* CSoundEngine::createSoundStream(u32 sampleRate, u32 channels)
{
    if (sampleRate == 0 || channels < 1 || channels > 2)
        return nullptr;
    // The stream is not entered in Playing, so the caller owns its only reference and
    // stopAllSounds() does not reach it.
    CSoundStream* stream = new CSoundStream(Device, sampleRate, channels);
    if (stream->hasSource())
        return stream;
    stream->drop();
    if (Logger)
        Logger->log("Sound: OpenAL has no free source for a stream", ELL_WARNING);
    return nullptr;
}

void CSoundEngine::setMasterVolume(f32 volume)
{
    MasterVolume = volume > 0.f ? std::min(volume, 1.f) : 0.f;
    CSoundDevice::SLock lock(Device);
    // The listener's gain scales everything mixed in this context, separate streams included.
    al().alListenerf(AL_GAIN, MasterVolume);
}

void CSoundEngine::dropFinished()
{
    // A partition keeps the finished pointers intact at the tail, where remove_if would leave
    // unspecified values that could not be dropped. With A and C finished, A B C D becomes B D
    // followed by A C; the tail is dropped and then erased.
    auto finished = std::stable_partition(Playing.begin(), Playing.end(),
                                          [](CSound* sound) { return !sound->isFinished(); });
    for (auto it = finished; it != Playing.end(); ++it)
        (*it)->drop();
    Playing.erase(finished, Playing.end());
}

void CSoundEngine::reportFailure(const core::stringc& name, const core::stringc& why)
{
    // The name is recorded even without a logger. A second failure of the same name finds it in
    // the set and logs nothing.
    if (!FailedNames.insert(name.c_str()).second || !Logger)
        return;
    Logger->log((core::stringc("Sound: could not play ") + name + ": " + why).c_str(), ELL_WARNING);
}

} // namespace sound
} // namespace irr
