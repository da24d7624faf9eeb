#pragma once

#include <irrlicht.h>

namespace irr
{
namespace sound
{

//! Turns an encoded sound into interleaved signed 16-bit frames, front to back.
class IAudioDecoder
{
public:
    virtual ~IAudioDecoder() = default;

    virtual u32 getChannelCount() const = 0;
    virtual u32 getSampleRate() const = 0;
    //! Frames in the whole sound; 0 when the format cannot tell.
    virtual u64 getFrameCount() const = 0;
    //! Reads up to frames frames into samples (frames x channels values); 0 at the end.
    virtual u32 read(s16* samples, u32 frames) = 0;
    //! Starts again from the first frame.
    virtual bool rewind() = 0;
};

} // namespace sound
} // namespace irr
