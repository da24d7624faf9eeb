/*
 * Tries a sound file with libsndfile first and with libopenmpt only if that fails, returning the
 * first decoder that opens.
 */
#include "sound/AudioDecoders.h"

#include "sound/CAudioDecoderFunctions.h"
#include "sound/CModuleDecoder.h"
#include "sound/CSndfileDecoder.h"

namespace irr
{
namespace sound
{

std::unique_ptr<IAudioDecoder> openAudioDecoder(io::IReadFile* file, core::stringc& error)
{
    const CAudioDecoderFunctions* functions = CAudioDecoderFunctions::get();
    if (!functions)
    {
        error = CAudioDecoderFunctions::getFailure();
        return nullptr;
    }
    core::stringc sampledError;
    if (std::unique_ptr<IAudioDecoder> decoder =
            CSndfileDecoder::open(*functions, file, sampledError))
        return decoder;
    core::stringc moduleError;
    if (std::unique_ptr<IAudioDecoder> decoder =
            CModuleDecoder::open(*functions, file, moduleError))
        return decoder;
    // Both reasons are reported, since either library might have been the right one; when a
    // decoder opens, error is left untouched.
    error = sampledError + "; as a module: " + moduleError;
    return nullptr;
}

} // namespace sound
} // namespace irr
