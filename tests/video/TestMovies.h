#pragma once

// Movies made with libavcodec's own encoders: small ones of solid colours, one per frame,
// for the tests; large ones with the detail and motion of camera footage for the benchmark.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

//! What the frames of a test movie show.
enum ETestPicture
{
    //! Each frame's colour, flat.
    ETP_SOLID,
    //! Brightness bands over the colour that move with every frame, so that each frame has
    //! a full picture's worth to decode (which the codec still codes almost for free).
    ETP_MOVING_BANDS,
    //! Like camera footage: a smooth, textured far layer panning one way under a nearer
    //! layer moving another, the light drifting, fresh sensor noise in every frame; the
    //! frames' colours are not used.
    ETP_FOOTAGE
};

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
    ETestPicture Picture = ETP_SOLID;
    //! Bits a second the encoder's rate control aims at; 0 keeps a fixed fine quantiser,
    //! which the tests need for exact colours.
    int BitRate = 0;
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

//! The two layers footage frames are cut from, made once: luma at full resolution,
//! chroma at half, each wrapping around at its size.
struct SFootageLayers
{
    static constexpr int Width = 2048;
    static constexpr int Height = 1024;
    std::vector<uint8_t> FarY, FarU, FarV;
    std::vector<uint8_t> NearY, NearU, NearV;
    //! Where the near layer covers the far one (0: not at all, 255: wholly).
    std::vector<uint8_t> NearCover;

    static const SFootageLayers& get()
    {
        static const SFootageLayers layers;
        return layers;
    }

private:
    //! Smoothly interpolated random values on a grid of the given cell size, in [0, 1].
    static float valueNoise(uint32_t seed, int x, int y, int cell)
    {
        const auto at = [seed, cell](int gx, int gy)
        {
            uint32_t h = seed ^ uint32_t(gx % (Width / cell)) * 374761393u ^
                         uint32_t(gy % (Height / cell)) * 668265263u;
            h = (h ^ (h >> 13)) * 1274126177u;
            return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
        };
        const int gx = x / cell, gy = y / cell;
        const float fx = float(x % cell) / float(cell), fy = float(y % cell) / float(cell);
        const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
        const float top = at(gx, gy) + (at(gx + 1, gy) - at(gx, gy)) * sx;
        const float bottom = at(gx, gy + 1) + (at(gx + 1, gy + 1) - at(gx, gy + 1)) * sx;
        return top + (bottom - top) * sy;
    }

    static uint8_t clampByte(float value) { return uint8_t(std::clamp(value, 0.0f, 255.0f)); }

    SFootageLayers()
    {
        const size_t full = size_t(Width) * Height;
        FarY.resize(full);
        NearY.resize(full);
        NearCover.resize(full);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
            {
                const float fx = float(x), fy = float(y);
                // Hills and sky, hard-edged buildings, grass-like grain at two scales.
                const float land =
                    50 * std::sin(fx * 0.011f + fy * 0.004f) * std::cos(fy * 0.009f - fx * 0.002f) +
                    20 * std::sin((fx + 2 * fy) * 0.023f);
                const float blocks = (x / 97 + y / 61) % 5 == 0 ? 35.0f : 0.0f;
                const float grain = 40 * valueNoise(1, x, y, 8) + 16 * valueNoise(2, x, y, 2);
                FarY[size_t(y) * Width + x] = clampByte(100 + land + blocks + grain);
                // Branches in front: a band pattern with bark-like grain of its own.
                const float reach = std::sin(fx * 0.017f) + std::sin(fy * 0.013f + fx * 0.006f);
                NearCover[size_t(y) * Width + x] = clampByte((reach - 1.1f) * 600);
                NearY[size_t(y) * Width + x] =
                    clampByte(30 + 60 * valueNoise(3, x, y, 4) + 20 * valueNoise(4, x, y, 2));
            }
        const size_t half = full / 4;
        FarU.resize(half);
        FarV.resize(half);
        NearU.resize(half);
        NearV.resize(half);
        for (int y = 0; y < Height / 2; ++y)
            for (int x = 0; x < Width / 2; ++x)
            {
                const float fx = float(x), fy = float(y);
                const size_t i = size_t(y) * (Width / 2) + x;
                FarU[i] =
                    clampByte(128 + 25 * std::sin(fx * 0.008f + 1) + 10 * valueNoise(5, x, y, 8));
                FarV[i] = clampByte(128 + 25 * std::cos(fy * 0.012f - fx * 0.003f));
                NearU[i] = clampByte(118 + 8 * valueNoise(6, x, y, 4));
                NearV[i] = clampByte(136 + 8 * valueNoise(7, x, y, 4));
            }
    }
};

//! Footage frame index: the far layer pans left and up, the near one right, the light
//! drifts, and every pixel gets noise of its own.
inline void fillFootageFrame(AVFrame* frame, int index)
{
    const SFootageLayers& layers = SFootageLayers::get();
    const int w = SFootageLayers::Width, h = SFootageLayers::Height;
    const int farX = 3 * index, farY = index, nearX = w - 5 * (index % (w / 5)), nearY = 0;
    const int light = int(10 * std::sin(float(index) * 0.07f));
    uint32_t noise = 2463534242u + uint32_t(index) * 2654435761u;
    for (int row = 0; row < frame->height; ++row)
    {
        uint8_t* out = frame->data[0] + row * frame->linesize[0];
        const size_t far = size_t((row + farY) % h) * w, near = size_t((row + nearY) % h) * w;
        for (int x = 0; x < frame->width; ++x)
        {
            const int cover = layers.NearCover[near + (x + nearX) % w];
            const int mixed = (layers.FarY[far + (x + farX) % w] * (255 - cover) +
                               layers.NearY[near + (x + nearX) % w] * cover) /
                              255;
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            out[x] = uint8_t(std::clamp(mixed + light + int(noise % 9) - 4, 16, 235));
        }
    }
    const int hw = w / 2, hh = h / 2;
    for (int row = 0; row < frame->height / 2; ++row)
    {
        const size_t far = size_t((row + farY / 2) % hh) * hw;
        const size_t near = size_t((row + nearY / 2) % hh) * hw;
        const size_t cover = size_t(row * 2 + nearY) % h * w;
        for (int x = 0; x < frame->width / 2; ++x)
        {
            const int c = layers.NearCover[cover + (x * 2 + nearX) % w];
            const size_t f = far + (x + farX / 2) % hw, n = near + (x + nearX / 2) % hw;
            frame->data[1][row * frame->linesize[1] + x] =
                uint8_t((layers.FarU[f] * (255 - c) + layers.NearU[n] * c) / 255);
            frame->data[2][row * frame->linesize[2] + x] =
                uint8_t((layers.FarV[f] * (255 - c) + layers.NearV[n] * c) / 255);
        }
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
    if (movie.BitRate > 0)
    {
        context->bit_rate = movie.BitRate;
        context->rc_buffer_size = movie.BitRate * 2;
        context->rc_max_rate = movie.BitRate * 2;
    }
    else
    {
        context->flags |= AV_CODEC_FLAG_QSCALE;
        context->global_quality = FF_QP2LAMBDA * 2;
        context->bit_rate = 4000000;
    }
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
                if (movie.Picture == ETP_FOOTAGE)
                    fillFootageFrame(frame, int(i));
                else
                    fillFrame(frame, movie.Colours[i],
                              movie.Picture == ETP_MOVING_BANDS ? int(i) : -1);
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
