#pragma once

#include "sound/IAudioDecoder.h"

#include <irrlicht.h>

#include <memory>

struct openmpt_module;

namespace irr
{
namespace sound
{

class CAudioDecoderFunctions;

//! Renders a tracker module (MOD, XM, S3M, IT and the other formats of libopenmpt) as
//! stereo frames, once through without its own repeats.
class CModuleDecoder : public IAudioDecoder
{
public:
    //! The rate modules are rendered at.
    static constexpr u32 RenderRate = 44100;

    //! Null with libopenmpt's reason in error when the file is no module it knows.
    static std::unique_ptr<CModuleDecoder> open(const CAudioDecoderFunctions& functions,
                                                io::IReadFile* file, core::stringc& error);
    ~CModuleDecoder() override;

    u32 getChannelCount() const override { return 2; }
    u32 getSampleRate() const override { return RenderRate; }
    u64 getFrameCount() const override { return Frames; }
    u32 read(s16* samples, u32 frames) override;
    bool rewind() override;

private:
    explicit CModuleDecoder(const CAudioDecoderFunctions& functions) : Functions(functions) {}

    const CAudioDecoderFunctions& Functions;
    openmpt_module* Module = nullptr;
    u64 Frames = 0;
};

} // namespace sound
} // namespace irr
