#pragma once

// Small movies made with libavcodec's own encoders: solid colours, one per frame.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

struct STestMovie
{
    int Width = 64;
    int Height = 48;
    int FramesPerSecond = 10;
    //! 0xRRGGBB of each frame, in order.
    std::vector<uint32_t> Colours;
    //! Muxer name: "avi", "matroska", ...
    const char* Container = "avi";
    AVCodecID Codec = AV_CODEC_ID_MPEG4;
    int KeyFrameInterval = 4;
    //! A mono 16-bit track of a constant sample value at this rate (0: none).
    int AudioSampleRate = 0;
    //! Video stream with an unknown four-character code and made-up packets instead.
    bool UnknownCodec = false;
    //! Brightness bands over the colour that move with every frame, so that each frame
    //! has a full picture's worth to decode.
    bool MovingBands = false;
};

namespace test_movies
{

inline void fillFrame(AVFrame* frame, uint32_t rgb, int bandOffset = -1)
{
    const int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
    // BT.601 limited range, as the decoder's converter reads it back.
    const int y = ((66 * r + 129 * g + 25 * b + 128) >> 8) + 16;
    const int u = ((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128;
    const int v = ((112 * r - 94 * g - 18 * b + 128) >> 8) + 128;
    for (int row = 0; row < frame->height; ++row)
        for (int x = 0; x < frame->width; ++x)
            frame->data[0][row * frame->linesize[0] + x] =
                bandOffset < 0 ? uint8_t(y) : uint8_t(16 + (x + row / 2 + bandOffset * 5) % 220);
    for (int row = 0; row < frame->height / 2; ++row)
        for (int x = 0; x < frame->width / 2; ++x)
        {
            frame->data[1][row * frame->linesize[1] + x] = uint8_t(u);
            frame->data[2][row * frame->linesize[2] + x] = uint8_t(v);
        }
}

struct SEncoder
{
    AVCodecContext* Context = nullptr;
    AVStream* Stream = nullptr;
};

inline bool drain(AVFormatContext* format, SEncoder& encoder, AVFrame* frame)
{
    if (avcodec_send_frame(encoder.Context, frame) < 0)
        return false;
    AVPacket* packet = av_packet_alloc();
    while (avcodec_receive_packet(encoder.Context, packet) == 0)
    {
        av_packet_rescale_ts(packet, encoder.Context->time_base, encoder.Stream->time_base);
        packet->stream_index = encoder.Stream->index;
        av_interleaved_write_frame(format, packet);
    }
    av_packet_free(&packet);
    return true;
}

inline SEncoder addVideo(AVFormatContext* format, const STestMovie& movie)
{
    SEncoder encoder;
    const AVCodec* codec = avcodec_find_encoder(movie.Codec);
    if (!codec)
        return encoder;
    encoder.Stream = avformat_new_stream(format, nullptr);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->width = movie.Width;
    context->height = movie.Height;
    context->time_base = AVRational{1, movie.FramesPerSecond};
    context->framerate = AVRational{movie.FramesPerSecond, 1};
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->gop_size = movie.KeyFrameInterval;
    context->max_b_frames = 0;
    context->flags |= AV_CODEC_FLAG_QSCALE;
    context->global_quality = FF_QP2LAMBDA * 2;
    context->bit_rate = 4000000;
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(context, codec, nullptr) < 0)
    {
        avcodec_free_context(&context);
        return encoder;
    }
    avcodec_parameters_from_context(encoder.Stream->codecpar, context);
    encoder.Stream->time_base = context->time_base;
    encoder.Context = context;
    return encoder;
}

inline SEncoder addAudio(AVFormatContext* format, const STestMovie& movie)
{
    SEncoder encoder;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    encoder.Stream = avformat_new_stream(format, nullptr);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    context->sample_rate = movie.AudioSampleRate;
    context->sample_fmt = AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&context->ch_layout, 1);
    context->time_base = AVRational{1, movie.AudioSampleRate};
    avcodec_open2(context, codec, nullptr);
    avcodec_parameters_from_context(encoder.Stream->codecpar, context);
    encoder.Stream->time_base = context->time_base;
    encoder.Context = context;
    return encoder;
}

inline void writeAudioFor(AVFormatContext* format, SEncoder& audio, const STestMovie& movie,
                          int frameIndex)
{
    AVFrame* frame = av_frame_alloc();
    frame->nb_samples = movie.AudioSampleRate / movie.FramesPerSecond;
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = movie.AudioSampleRate;
    av_channel_layout_default(&frame->ch_layout, 1);
    av_frame_get_buffer(frame, 0);
    int16_t* samples = reinterpret_cast<int16_t*>(frame->data[0]);
    for (int i = 0; i < frame->nb_samples; ++i)
        samples[i] = 1000;
    frame->pts = int64_t(frameIndex) * frame->nb_samples;
    drain(format, audio, frame);
    av_frame_free(&frame);
}

//! A stream of made-up packets under a four-character code no decoder knows.
inline void writeUnknownCodec(AVFormatContext* format, const STestMovie& movie)
{
    AVStream* stream = avformat_new_stream(format, nullptr);
    stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    stream->codecpar->codec_id = AV_CODEC_ID_NONE;
    stream->codecpar->codec_tag = MKTAG('Q', 'S', 'Z', 'Z');
    stream->codecpar->width = movie.Width;
    stream->codecpar->height = movie.Height;
    stream->time_base = AVRational{1, movie.FramesPerSecond};
    if (avformat_write_header(format, nullptr) < 0)
        return;
    AVPacket* packet = av_packet_alloc();
    for (size_t i = 0; i < movie.Colours.size(); ++i)
    {
        av_new_packet(packet, 64);
        for (int b = 0; b < 64; ++b)
            packet->data[b] = uint8_t(b * 7 + int(i));
        packet->pts = packet->dts = int64_t(i);
        packet->flags |= AV_PKT_FLAG_KEY;
        packet->stream_index = stream->index;
        av_interleaved_write_frame(format, packet);
    }
    av_packet_free(&packet);
    av_write_trailer(format);
}

} // namespace test_movies

//! Writes the movie to path; false when it could not be made.
inline bool writeTestMovie(const std::string& path, const STestMovie& movie)
{
    using namespace test_movies;
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, movie.Container, path.c_str()) < 0)
        return false;
    if (avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
    {
        avformat_free_context(format);
        return false;
    }
    bool written = true;
    if (movie.UnknownCodec)
        writeUnknownCodec(format, movie);
    else
    {
        SEncoder video = movie.Colours.empty() ? SEncoder{} : addVideo(format, movie);
        SEncoder audio = movie.AudioSampleRate > 0 ? addAudio(format, movie) : SEncoder{};
        written =
            (video.Context || movie.Colours.empty()) && avformat_write_header(format, nullptr) >= 0;
        const size_t frames = movie.Colours.empty() ? 10 : movie.Colours.size();
        for (size_t i = 0; written && i < frames; ++i)
        {
            if (video.Context)
            {
                AVFrame* frame = av_frame_alloc();
                frame->format = AV_PIX_FMT_YUV420P;
                frame->width = movie.Width;
                frame->height = movie.Height;
                av_frame_get_buffer(frame, 0);
                fillFrame(frame, movie.Colours[i], movie.MovingBands ? int(i) : -1);
                frame->pts = int64_t(i);
                written = drain(format, video, frame);
                av_frame_free(&frame);
            }
            if (audio.Context)
                writeAudioFor(format, audio, movie, int(i));
        }
        if (video.Context)
            drain(format, video, nullptr);
        if (audio.Context)
            drain(format, audio, nullptr);
        if (written)
            av_write_trailer(format);
        avcodec_free_context(&video.Context);
        avcodec_free_context(&audio.Context);
    }
    avio_closep(&format->pb);
    avformat_free_context(format);
    return written;
}

//! The file's first fraction of bytes, as a download cut short leaves it.
inline void truncateFile(const std::string& from, const std::string& to, double fraction)
{
    std::ifstream in(from, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(double(bytes.size()) * fraction));
}
