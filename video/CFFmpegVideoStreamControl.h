#pragma once

#include "engine/IVideoStreamControl.h"

#include <memory>

namespace irr
{
namespace sound
{
class ISoundEngine;
class ISoundStream;
} // namespace sound
namespace video
{
class CFFmpegMovieReader;

//! A movie file (from the engine's file system: the document's folder, its archives or
//! the disk) decoded with FFmpeg (pictures on the decoder's own frame threads, a frame
//! ahead; conversion and upload on the calling thread) into a 32-bit texture at the movie's
//! size, timed by the device timer; its sound plays through a streamed sound of the sound
//! engine, and without one the movie plays silent.
class CFFmpegVideoStreamControl : public IVideoStreamControl
{
public:
    //! Nothing is opened before play; the device and the sound engine (may be null) are
    //! grabbed.
    CFFmpegVideoStreamControl(IrrlichtDevice* device, sound::ISoundEngine* soundEngine,
                              const c8* fileName);
    ~CFFmpegVideoStreamControl() override;

    bool play(bool looped) override;
    bool hasEnded() override;
    void stop() override;
    void pause() override;
    ITexture* getTexture() override { return Texture; }
    void update() override;
    const c8* getFileName() const override { return FileName.c_str(); }

    //! The movie's length in ms as far as known (max u32 when unknown), 0 when not open.
    u32 getDurationMs() const;

private:
    bool open();
    void release();
    void makeTexture();
    void restartLoop();
    void copyFrameToTexture();
    u32 now() const;

    IrrlichtDevice* Device;
    sound::ISoundEngine* SoundEngine;
    core::stringc FileName;
    std::unique_ptr<CFFmpegMovieReader> Reader;
    sound::ISoundStream* Sound = nullptr;
    ITexture* Texture = nullptr;
    //! Timer time at which the movie's start would have played.
    u32 StartTime = 0;
    //! Movie time reached when paused.
    u32 PausedElapsed = 0;
    bool Looped = true;
    bool Paused = false;
    bool Started = false;
    bool Stopped = true;
};

} // namespace video
} // namespace irr
