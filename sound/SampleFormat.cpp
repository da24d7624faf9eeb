/*
 * Picks the OpenAL format of 16-bit frames and changes the channel count of interleaved ones.
 */
#include "sound/SampleFormat.h"

#include <AL/al.h>

namespace irr
{
namespace sound
{

s32 formatForChannels(u32 channels)
{
    return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}

void convertChannels(const s16* in, u32 frames, u32 from, s16* out, u32 to)
{
    if (from == to)
    {
        if (in != out)
            for (u32 i = 0; i < frames * from; ++i)
                out[i] = in[i];
        return;
    }
    if (to == 1)
    {
        for (u32 f = 0; f < frames; ++f)
        {
            // The sum needs 32 bits: 30000 and 20000 add up to 50000, beyond an s16, before the
            // mean of 25000 fits again.
            s32 sum = 0;
            for (u32 c = 0; c < from; ++c)
                sum += in[f * from + c];
            out[f] = s16(sum / s32(from));
        }
        return;
    }
    if (from == 1)
    {
        // Back to front, so that converting in place never overwrites an unread sample.
        for (u32 f = frames; f-- > 0;)
            out[2 * f] = out[2 * f + 1] = in[f];
        return;
    }
    // Front to back suits in-place use here, as writing two samples per frame never overtakes
    // reading three or more.
    for (u32 f = 0; f < frames; ++f)
    {
        out[2 * f] = in[f * from];
        out[2 * f + 1] = in[f * from + 1];
    }
}

} // namespace sound
} // namespace irr
