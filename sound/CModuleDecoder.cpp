/*
 * Plays tracker modules through libopenmpt, rendering them from memory as interleaved 16-bit
 * stereo at RenderRate.
 */
#include "sound/CModuleDecoder.h"

#include "sound/CAudioDecoderFunctions.h"

#include <vector>

namespace irr
{
namespace sound
{

CModuleDecoder::~CModuleDecoder()
{
    // Module is null when open fails after creating the decoder.
    if (Module)
        Functions.openmpt_module_destroy(Module);
}

std::unique_ptr<CModuleDecoder> CModuleDecoder::open(const CAudioDecoderFunctions& functions,
                                                     io::IReadFile* file, core::stringc& error)
{
    // Modules are small and libopenmpt wants them whole.
    std::vector<char> bytes(size_t(file->getSize()));
    // Starts from byte 0, as an earlier decoder may have moved the file position.
    if (!file->seek(0) ||
        (!bytes.empty() && size_t(file->read(bytes.data(), u32(bytes.size()))) != bytes.size()))
    {
        error = "could not read the file";
        return nullptr;
    }
    std::unique_ptr<CModuleDecoder> decoder(new CModuleDecoder(functions));
    int code = 0;
    const char* message = nullptr;
    decoder->Module = functions.openmpt_module_create_from_memory2(
        bytes.data(), bytes.size(), functions.openmpt_log_func_silent, nullptr,
        functions.openmpt_error_func_ignore, nullptr, &code, &message, nullptr);
    if (!decoder->Module)
    {
        // The text is copied into error before libopenmpt's string is freed; the other order would
        // read freed memory.
        error = message ? message : "not a module";
        functions.openmpt_free_string(message);
        return nullptr;
    }
    functions.openmpt_free_string(message);
    functions.openmpt_module_set_repeat_count(decoder->Module, 0);
    // With no repeats, the duration covers one pass: 2.5 seconds at a rate of 48000 would be
    // 120000 frames.
    decoder->Frames =
        u64(functions.openmpt_module_get_duration_seconds(decoder->Module) * RenderRate);
    return decoder;
}

u32 CModuleDecoder::read(s16* samples, u32 frames)
{
    // Returns the frames actually rendered, which is 0 once the module has ended.
    return u32(
        Functions.openmpt_module_read_interleaved_stereo(Module, RenderRate, frames, samples));
}

bool CModuleDecoder::rewind()
{
    Functions.openmpt_module_set_position_seconds(Module, 0);
    return true;
}

} // namespace sound
} // namespace irr
