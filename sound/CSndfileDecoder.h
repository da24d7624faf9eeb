#pragma once

#include "sound/IAudioDecoder.h"

#include <irrlicht.h>

#include <memory>

struct sf_private_tag;

namespace irr
{
namespace sound
{

class CAudioDecoderFunctions;

//! Decodes what libsndfile reads (WAV, Ogg Vorbis, FLAC, Opus, MP3 and more) from an
//! engine read file.
class CSndfileDecoder : public IAudioDecoder
{
public:
    //! Null with libsndfile's reason in error when the file is none of its formats.
    static std::unique_ptr<CSndfileDecoder> open(const CAudioDecoderFunctions& functions,
                                                 io::IReadFile* file, core::stringc& error);
    ~CSndfileDecoder() override;

    u32 getChannelCount() const override { return Channels; }
    u32 getSampleRate() const override { return SampleRate; }
    u64 getFrameCount() const override { return Frames; }
    u32 read(s16* samples, u32 frames) override;
    bool rewind() override;

private:
    CSndfileDecoder(const CAudioDecoderFunctions& functions, io::IReadFile* file);

    const CAudioDecoderFunctions& Functions;
    io::IReadFile* File;
    sf_private_tag* Handle = nullptr;
    u32 Channels = 0;
    u32 SampleRate = 0;
    u64 Frames = 0;
};

} // namespace sound
} // namespace irr
