#pragma once

#include <irrlicht.h>

#include <memory>

namespace irr
{
namespace sound
{

class IAudioDecoder;

//! A whole sound decoded into one OpenAL buffer, shared by every sound that plays it.
//! Made and released under the device's lock, while the device lives.
struct SSoundBuffer
{
    //! Decodes what is left of decoder into a buffer of channels channels; null when it
    //! holds no frame or OpenAL refuses it.
    static std::shared_ptr<SSoundBuffer> decode(IAudioDecoder& decoder, u32 channels);
    ~SSoundBuffer();

    u32 Id = 0;
};

} // namespace sound
} // namespace irr
