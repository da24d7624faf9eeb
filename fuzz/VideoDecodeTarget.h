#pragma once

// The one harness behind the video fuzzer and its replay test: a movie's bytes opened and
// decoded as the video stream does, with its sound taken by a stream that keeps nothing.

#include "engine/ISoundEngine.h"
#include "video/CFFmpegMovieReader.h"

#include <irrlicht.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qsfuzz
{

class CDiscardingSoundStream : public irr::sound::ISoundStream
{
public:
    void setPosition(const irr::core::vector3df&) override {}
    void setVolume(irr::f32) override {}
    void setMinDistance(irr::f32) override {}
    void setMaxDistance(irr::f32) override {}
    void setIsPaused(bool) override {}
    bool isFinished() const override { return false; }
    void stop() override {}
    // Every other offer is refused, so that the kept samples are offered again.
    bool queueSamples(const irr::s16*, irr::u32) override { return Taken = !Taken; }
    irr::f32 getQueuedSeconds() const override { return 0; }
    irr::f64 getPlayedSeconds() const override { return 0; }
    void flush() override {}
    void endOfInput() override {}

private:
    bool Taken = false;
};

//! The null-driver device shared by every run (its file system makes the memory files).
inline irr::IrrlichtDevice* videoDevice()
{
    static irr::IrrlichtDevice* shared = []
    {
        irr::SIrrlichtCreationParameters parameters;
        parameters.DriverType = irr::video::EDT_NULL;
        parameters.LoggingLevel = irr::ELL_NONE;
        return irr::createDeviceEx(parameters);
    }();
    return shared;
}

//! Opens the bytes as a movie and decodes ten seconds of it, with a seek back and a
//! conversion of each new frame; true when it opened.
inline bool decodeMovie(const uint8_t* data, size_t size)
{
    static uint8_t empty = 0;
    irr::io::IReadFile* file = videoDevice()->getFileSystem()->createMemoryReadFile(
        data ? const_cast<uint8_t*>(data) : &empty, static_cast<irr::s32>(size), "fuzz/movie",
        false);
    CDiscardingSoundStream sound;
    irr::video::CFFmpegMovieReader reader;
    const bool opened = reader.open(file) == irr::video::CFFmpegMovieReader::EOR_OK;
    if (file)
        file->drop();
    if (!opened)
        return false;
    reader.setAudioSound(&sound);
    // A small picture whatever the movie's size: the scaler reads the whole frame anyway.
    const irr::core::dimension2du picture(32, 24);
    std::vector<irr::u32> pixels(picture.getArea());
    for (irr::u32 time = 0; time <= 10000; time += 250)
    {
        if (time == 5000)
            reader.seek(1000);
        if (reader.advanceTo(time))
            reader.copyCurrentFrame(pixels.data(), picture.Width * 4, picture,
                                    irr::video::ECF_A8R8G8B8);
        reader.getDurationMs();
    }
    return true;
}

} // namespace qsfuzz
