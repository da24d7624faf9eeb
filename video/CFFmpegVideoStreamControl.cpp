/*
 * Plays one movie file into a driver texture and a sound stream, timed by the device's timer. play
 * opens the reader and fixes StartTime; each update then asks the reader for the frame due at
 * now() - StartTime and copies it into the texture if it changed. Pausing stores the elapsed time,
 * and resuming moves StartTime so that the movie goes on from there. Reader and Sound live from
 * open to release, while the texture is kept until the destructor so that a replay can use it
 * again.
 */
#include "video/CFFmpegVideoStreamControl.h"

#include "engine/ISoundEngine.h"
#include "video/CFFmpegFunctions.h"
#include "video/CFFmpegMovieReader.h"

#include <cstring>

namespace irr
{
namespace video
{
namespace
{

const c8 CannotOpenText[] = "Video-Player: could not open video ";
const c8 NoVideoStreamText[] = "Video-Player: could not get media stream, indicating a corrupt "
                               "file or an unrecognized format.";
const c8 UnsupportedCodecText[] = "Video-Player: could not get DDmedia stream, indicating a "
                                  "corrupt file or an unrecognized format.";
const c8 NoDecoderText[] = "Video-Player: could not load FFmpeg to play video ";

} // namespace

CFFmpegVideoStreamControl::CFFmpegVideoStreamControl(IrrlichtDevice* device,
                                                     sound::ISoundEngine* soundEngine,
                                                     const c8* fileName)
    : Device(device), SoundEngine(soundEngine), FileName(fileName ? fileName : "")
{
    Device->grab();
    if (SoundEngine)
        SoundEngine->grab();
}

CFFmpegVideoStreamControl::~CFFmpegVideoStreamControl()
{
    release();
    if (Texture)
        Texture->drop();
    if (SoundEngine)
        SoundEngine->drop();
    Device->drop();
}

// A file that could not be opened goes to the reader as null and comes back as EOR_CANNOT_OPEN.
// Reader is set only on success, so the other methods can take a non-null Reader as an open movie.
bool CFFmpegVideoStreamControl::open()
{
    release();
    io::IReadFile* file = Device->getFileSystem()->createAndOpenFile(FileName.c_str());
    auto reader = std::make_unique<CFFmpegMovieReader>();
    const CFFmpegMovieReader::EOpenResult result = reader->open(file);
    // The reader has grabbed the file for itself, so this drops only our own reference.
    if (file)
        file->drop();
    if (result != CFFmpegMovieReader::EOR_OK)
    {
        const core::stringc text =
            result == CFFmpegMovieReader::EOR_CANNOT_OPEN ? core::stringc(CannotOpenText) + FileName
            : result == CFFmpegMovieReader::EOR_NO_VIDEO_STREAM ? core::stringc(NoVideoStreamText)
            : result == CFFmpegMovieReader::EOR_NO_DECODER
                ? core::stringc(NoDecoderText) + FileName + ": " + CFFmpegFunctions::getFailure()
                : core::stringc(UnsupportedCodecText);
        Device->getLogger()->log(text.c_str(), ELL_ERROR);
        return false;
    }
    Reader = std::move(reader);
    makeTexture();
    u32 sampleRate = 0;
    u32 channelCount = 0;
    Reader->getAudioFormat(sampleRate, channelCount);
    if (SoundEngine && Reader->hasAudio())
        Sound = SoundEngine->createSoundStream(sampleRate, channelCount);
    // Sound may be null here, without an engine or an audio track; the reader then skips the sound
    // packets.
    Reader->setAudioSound(Sound);
    if (Sound)
        Sound->setIsPaused(false);
    Stopped = false;
    return true;
}

void CFFmpegVideoStreamControl::release()
{
    // The reader goes first because it holds a pointer to Sound that it has not grabbed.
    Reader.reset();
    if (Sound)
    {
        Sound->stop();
        Sound->drop();
        Sound = nullptr;
    }
}

void CFFmpegVideoStreamControl::makeTexture()
{
    if (Texture)
        return;
    IVideoDriver* driver = Device->getVideoDriver();
    const core::dimension2du size = Reader->getSize();
    // The same movie played again after its stream was let go finds its old texture, so
    // that replays do not pile up textures in the driver.
    ITexture* existing = driver->findTexture(FileName.c_str());
    if (existing && existing->getOriginalSize() == size &&
        existing->getColorFormat() == ECF_A8R8G8B8)
    {
        existing->grab();
        Texture = existing;
        return;
    }
    // The flag belongs to the driver and affects other textures too, so the old value is put back
    // after the call.
    const bool mipMaps = driver->getTextureCreationFlag(ETCF_CREATE_MIP_MAPS);
    driver->setTextureCreationFlag(ETCF_CREATE_MIP_MAPS, false);
    Texture = driver->addTexture(size, FileName.c_str(), ECF_A8R8G8B8);
    driver->setTextureCreationFlag(ETCF_CREATE_MIP_MAPS, mipMaps);
    if (!Texture)
        return;
    // The driver owns the texture it adds. This reference is ours, and the destructor drops it, as
    // it does for a texture found above.
    Texture->grab();
    // Black until the first frame arrives.
    if (void* pixels = Texture->lock(ETLM_WRITE_ONLY))
    {
        for (u32 y = 0; y < Texture->getSize().Height; ++y)
        {
            u32* row = reinterpret_cast<u32*>(static_cast<u8*>(pixels) + y * Texture->getPitch());
            for (u32 x = 0; x < Texture->getSize().Width; ++x)
                row[x] = 0xFF000000;
        }
        Texture->unlock();
    }
}

// A call while playing only updates Looped. A first call, or one after stop, starts at 0; other
// calls go on from the time reached.
bool CFFmpegVideoStreamControl::play(bool looped)
{
    Looped = looped;
    if (Started && !Paused && !Stopped)
        return true;
    if (!Started && !Paused)
    {
        PausedElapsed = 0;
        StartTime = now();
        const bool opened = open();
        Started = true;
        Paused = false;
        return opened;
    }
    // Resuming after a pause, or trying again after a failed open, from the time reached.
    StartTime = now() - PausedElapsed;
    bool ready = Reader != nullptr;
    if (ready && Sound)
        Sound->setIsPaused(false);
    // A freshly opened movie stands at its start, so it has to be moved to the time where it was
    // paused.
    if (!ready && (ready = open()) && PausedElapsed > 0)
        Reader->seek(PausedElapsed);
    Started = true;
    Paused = false;
    return ready;
}

// Without a reader the duration is 0, so a movie that failed to open counts as ended at once.
bool CFFmpegVideoStreamControl::hasEnded()
{
    if (Stopped)
        return true;
    // Stream time 0 is a valid start here (fixed-step runs begin there), so no start time
    // stands for "not started".
    const u32 elapsed = Paused ? PausedElapsed : now() - StartTime;
    return elapsed >= getDurationMs();
}

void CFFmpegVideoStreamControl::stop()
{
    release();
    StartTime = 0;
    Paused = false;
    Started = false;
    Stopped = true;
}

void CFFmpegVideoStreamControl::pause()
{
    if (!Reader || !Started || Paused || Stopped)
        return;
    // Paused at timer 5000 after a start at 2000, this holds 3000. Resumed at 10000, StartTime
    // becomes 7000 and the elapsed time is 3000 again.
    PausedElapsed = now() - StartTime;
    if (Sound)
        Sound->setIsPaused(true);
    Paused = true;
}

void CFFmpegVideoStreamControl::update()
{
    if (!Reader || !Texture || Paused || Stopped)
        return;
    if (Looped && now() - StartTime >= getDurationMs())
        restartLoop();
    // Reader is tested again because a failed reopening in restartLoop leaves it null.
    if (Reader && Reader->advanceTo(now() - StartTime))
        copyFrameToTexture();
}

void CFFmpegVideoStreamControl::restartLoop()
{
    StartTime = now();
    // A file that cannot seek starts over by opening it again.
    if (!Reader->seek(0) && !open())
        Stopped = true;
}

void CFFmpegVideoStreamControl::copyFrameToTexture()
{
    void* pixels = Texture->lock(ETLM_WRITE_ONLY);
    if (!pixels)
        return;
    // The reader scales to the texture's actual size and format, which may differ from the
    // movie's.
    Reader->copyCurrentFrame(pixels, Texture->getPitch(), Texture->getSize(),
                             Texture->getColorFormat());
    Texture->unlock();
}

u32 CFFmpegVideoStreamControl::getDurationMs() const
{
    return Reader ? Reader->getDurationMs() : 0;
}

u32 CFFmpegVideoStreamControl::now() const
{
    return Device->getTimer()->getTime();
}

} // namespace video
} // namespace irr
