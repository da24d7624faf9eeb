#pragma once

#include <irrlicht.h>

namespace irr
{
namespace sound
{

//! The OpenAL format of signed 16-bit frames of 1 or 2 channels.
s32 formatForChannels(u32 channels);

//! Converts interleaved frames from one channel count to 1 or 2: mono is the mean of all
//! channels; stereo from mono doubles it, from more channels keeps the first two (front
//! left and right). in and out may be the same buffer when to is not above from.
void convertChannels(const s16* in, u32 frames, u32 from, s16* out, u32 to);

//! The channel count a decoded sound plays with: 3D sounds need mono to be placed.
inline u32 playedChannels(u32 decoded, bool positional)
{
    return positional ? 1 : (decoded >= 2 ? 2 : 1);
}

} // namespace sound
} // namespace irr
