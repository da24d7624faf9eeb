#pragma once

#include "sound/IAudioDecoder.h"

#include <irrlicht.h>

#include <memory>

namespace irr
{
namespace sound
{

//! A decoder for the sound in file (grabbed while the decoder lives): WAV, Ogg Vorbis,
//! FLAC, Opus, MP3 and the other formats of libsndfile, and the tracker modules of
//! libopenmpt (MOD, XM, S3M, IT and more). Null with the reason in error when neither
//! library reads it.
std::unique_ptr<IAudioDecoder> openAudioDecoder(io::IReadFile* file, core::stringc& error);

} // namespace sound
} // namespace irr
