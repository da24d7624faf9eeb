/*
 * Declares a table of pointers to the FFmpeg functions the movie reader uses, so that the reader
 * calls through members and not through symbols linked into the program. A single list macro names
 * each function with its library and is expanded twice: in the class to declare the pointers, and
 * in load to look them up. The two therefore cannot drift apart. The pointers start null and are
 * usable only after load has succeeded, which is why the reader first asks the class for its table
 * and gives up when it gets none.
 */
#pragma once

// FFmpeg's headers are plain C and do not declare C linkage themselves. The block gives it to
// their functions, and so to the pointer types taken from them below.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/CLoadedFunctionTable.h"

#include <irrlicht.h>

// The FFmpeg functions the movie reader calls, each with the library that holds it.
#define QS_FFMPEG_FUNCTIONS(X)                                                                     \
    X(avutil, av_log_set_level)                                                                    \
    X(avutil, av_malloc)                                                                           \
    X(avutil, av_free)                                                                             \
    X(avutil, av_freep)                                                                            \
    X(avutil, av_rescale)                                                                          \
    X(avutil, av_rescale_q)                                                                        \
    X(avutil, av_frame_alloc)                                                                      \
    X(avutil, av_frame_free)                                                                       \
    X(avutil, av_frame_unref)                                                                      \
    X(avutil, av_channel_layout_copy)                                                              \
    X(avutil, av_channel_layout_default)                                                           \
    X(avutil, av_channel_layout_uninit)                                                            \
    X(swresample, swr_alloc_set_opts2)                                                             \
    X(swresample, swr_init)                                                                        \
    X(swresample, swr_get_out_samples)                                                             \
    X(swresample, swr_convert)                                                                     \
    X(swresample, swr_free)                                                                        \
    X(swscale, sws_getCachedContext)                                                               \
    X(swscale, sws_scale)                                                                          \
    X(swscale, sws_freeContext)                                                                    \
    X(avcodec, avcodec_find_decoder)                                                               \
    X(avcodec, avcodec_alloc_context3)                                                             \
    X(avcodec, avcodec_parameters_to_context)                                                      \
    X(avcodec, avcodec_open2)                                                                      \
    X(avcodec, avcodec_free_context)                                                               \
    X(avcodec, avcodec_send_packet)                                                                \
    X(avcodec, avcodec_receive_frame)                                                              \
    X(avcodec, avcodec_flush_buffers)                                                              \
    X(avcodec, av_packet_alloc)                                                                    \
    X(avcodec, av_packet_free)                                                                     \
    X(avcodec, av_packet_unref)                                                                    \
    X(avformat, avformat_alloc_context)                                                            \
    X(avformat, avformat_open_input)                                                               \
    X(avformat, avformat_find_stream_info)                                                         \
    X(avformat, avformat_close_input)                                                              \
    X(avformat, av_find_best_stream)                                                               \
    X(avformat, av_read_frame)                                                                     \
    X(avformat, av_seek_frame)                                                                     \
    X(avformat, avio_alloc_context)                                                                \
    X(avformat, avio_context_free)

namespace irr
{
namespace video
{

//! The FFmpeg functions of the movie reader, from the libraries loaded when the first movie
//! opens. FFmpeg's libraries and the codec libraries behind them are most of what the player
//! would otherwise load before its first frame, for documents that mostly play no movie.
class CFFmpegFunctions : public platform::CLoadedFunctionTable<CFFmpegFunctions>
{
public:
// Takes the type from FFmpeg's own prototype, so a call with wrong arguments fails to compile.
// X(avutil, av_log_set_level) becomes a member of type void (*)(int) named av_log_set_level. The
// :: is needed because the member has the function's name and would hide it. decltype does not
// evaluate its operand, so no link to the library arises here. The library argument matters only
// to load.
#define QS_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
    // A function is added by a new row in the list, provided a header included above declares it.
    // Its library must be one of the five that load opens, since load uses that word as the name
    // of the variable holding the handle.
    QS_FFMPEG_FUNCTIONS(QS_FFMPEG_POINTER)
#undef QS_FFMPEG_POINTER

private:
    // Lets the base template reach load, which is private so that other code cannot run it
    // directly.
    friend class platform::CLoadedFunctionTable<CFFmpegFunctions>;
    // Returns true only when failure is still empty after the last lookup. After false some
    // pointers may be set and others not, so none of them is to be called.
    bool load(core::stringc& failure);
};

} // namespace video
} // namespace irr
