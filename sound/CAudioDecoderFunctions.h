#pragma once

#include <libopenmpt/libopenmpt.h>
#include <sndfile.h>

#include "platform/CLoadedFunctionTable.h"

#include <irrlicht.h>

// The libsndfile and libopenmpt functions the decoders call, each with the library that
// holds it (libopenmpt's log and error callbacks are functions of its own too).
#define QS_AUDIO_DECODER_FUNCTIONS(X)                                                              \
    X(sndfile, sf_open_virtual)                                                                    \
    X(sndfile, sf_close)                                                                           \
    X(sndfile, sf_command)                                                                         \
    X(sndfile, sf_readf_short)                                                                     \
    X(sndfile, sf_seek)                                                                            \
    X(sndfile, sf_strerror)                                                                        \
    X(openmpt, openmpt_module_create_from_memory2)                                                 \
    X(openmpt, openmpt_module_destroy)                                                             \
    X(openmpt, openmpt_module_set_repeat_count)                                                    \
    X(openmpt, openmpt_module_get_duration_seconds)                                                \
    X(openmpt, openmpt_module_read_interleaved_stereo)                                             \
    X(openmpt, openmpt_module_set_position_seconds)                                                \
    X(openmpt, openmpt_free_string)                                                                \
    X(openmpt, openmpt_log_func_silent)                                                            \
    X(openmpt, openmpt_error_func_ignore)

namespace irr
{
namespace sound
{

//! The functions of the audio decoders, from the libraries loaded when the first sound is
//! decoded: libsndfile and libopenmpt bring a dozen codec libraries with them, which a
//! document that plays no sound at start would otherwise map before its first frame.
class CAudioDecoderFunctions : public platform::CLoadedFunctionTable<CAudioDecoderFunctions>
{
public:
#define QS_AUDIO_DECODER_POINTER(library, name) decltype(&::name) name = nullptr;
    QS_AUDIO_DECODER_FUNCTIONS(QS_AUDIO_DECODER_POINTER)
#undef QS_AUDIO_DECODER_POINTER

private:
    friend class platform::CLoadedFunctionTable<CAudioDecoderFunctions>;
    bool load(core::stringc& failure);
};

} // namespace sound
} // namespace irr
