/*
 * Reads a movie through the engine's file interface and hands out pictures by time and sound as
 * 16-bit samples. open builds the chain of byte input, demuxer, decoders and resampler, and close
 * takes it down again. Everything is driven by advanceTo: it asks for frames, decodeNextFrame
 * feeds the video decoder through readPacket, and readPacket sends sound packets met on the way to
 * the audio decoder. Decoded pictures wait in Next until they are due and then become Current,
 * while converted samples wait in PendingAudio until the sound takes them. seek clears that
 * waiting state but keeps the decoders open.
 */
#include "video/CFFmpegMovieReader.h"

#include "engine/ISoundEngine.h"
#include "video/CFFmpegFunctions.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace irr
{
namespace video
{
namespace
{

constexpr int IoBufferSize = 32768;
//! Wider or taller frames would make textures no driver takes.
constexpr int MaxSideLength = 8192;
// As a time base, one tick is one millisecond: av_rescale_q turns 180 ticks of 1/90 second into
// 2000 of these.
constexpr AVRational Milliseconds = {1, 1000};
//! Audio kept for a sound that takes nothing for a while; older samples are let go.
constexpr u32 MaxPendingAudioSeconds = 2;

// FFmpeg expects an error code at the end of the data, not a count of 0, so both 0 and a negative
// count become AVERROR_EOF.
int readFromFile(void* opaque, uint8_t* buffer, int size)
{
    const s32 count = static_cast<io::IReadFile*>(opaque)->read(buffer, u32(size));
    return count > 0 ? count : AVERROR_EOF;
}

int64_t seekInFile(void* opaque, int64_t offset, int whence)
{
    io::IReadFile* file = static_cast<io::IReadFile*>(opaque);
    // With this flag FFmpeg asks for the file's size and the position must stay where it is.
    if (whence & AVSEEK_SIZE)
        return file->getSize();
    int64_t target = -1;
    switch (whence & ~AVSEEK_FORCE)
    {
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = file->getPos() + offset;
        break;
    case SEEK_END:
        target = file->getSize() + offset;
        break;
    default:
        return -1;
    }
    // The range is checked on 64 bits before the cast to long. A target equal to the size is
    // allowed, as it is the end of the file.
    if (target < 0 || target > file->getSize() || !file->seek(long(target)))
        return -1;
    return target;
}

// The upper bound keeps 0xFFFFFFFF free to mean "unknown": an absurdly long time becomes
// 0xFFFFFFFE, a negative one 0.
u32 clampToMs(int64_t ms)
{
    return u32(std::clamp<int64_t>(ms, 0, CFFmpegMovieReader::UnknownDurationMs - 1));
}

} // namespace

CFFmpegMovieReader::~CFFmpegMovieReader()
{
    close();
}

// Closes first, so one reader can open several files in turn. The early returns leave half-built
// members behind; the next open or the destructor frees them through close.
CFFmpegMovieReader::EOpenResult CFFmpegMovieReader::open(io::IReadFile* file)
{
    close();
    if (!(Ff = CFFmpegFunctions::get()))
        return EOR_NO_DECODER;
    // Corrupt and cut-short files are common; what matters is said through the engine's
    // logger by the stream, not by FFmpeg on standard error.
    Ff->av_log_set_level(AV_LOG_FATAL);
    if (!file)
        return EOR_CANNOT_OPEN;
    file->grab();
    File = file;
    Format = Ff->avformat_alloc_context();
    unsigned char* buffer = static_cast<unsigned char*>(Ff->av_malloc(IoBufferSize));
    Io = buffer ? Ff->avio_alloc_context(buffer, IoBufferSize, 0, File, readFromFile, nullptr,
                                         seekInFile)
                : nullptr;
    // avio_alloc_context owns the buffer only when it succeeds, so after a failure it is still
    // ours to free. av_free accepts null.
    if (!Io)
        Ff->av_free(buffer);
    if (!Format || !Io)
        return EOR_CANNOT_OPEN;
    Format->pb = Io;
    // Marks Io as ours: avformat_close_input then leaves it alone and freeDecoding frees it. If
    // opening fails, FFmpeg frees Format and nulls it, so close does not free it twice.
    Format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The name helps the format probe; the bytes come through Io.
    if (Ff->avformat_open_input(&Format, File->getFileName().c_str(), nullptr, nullptr) < 0)
        return EOR_CANNOT_OPEN;
    if (Ff->avformat_find_stream_info(Format, nullptr) < 0)
        return EOR_NO_VIDEO_STREAM;
    return openDecoders();
}

// The picture is required and any failure there ends the open. Sound is optional, and its failures
// only set AudioStream back to -1.
CFFmpegMovieReader::EOpenResult CFFmpegMovieReader::openDecoders()
{
    VideoStream = Ff->av_find_best_stream(Format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (VideoStream < 0)
        return EOR_NO_VIDEO_STREAM;
    VideoCodec = openDecoder(VideoStream);
    if (!VideoCodec || VideoCodec->width <= 0 || VideoCodec->height <= 0 ||
        VideoCodec->width > MaxSideLength || VideoCodec->height > MaxSideLength)
        return EOR_UNSUPPORTED_CODEC;
    Packet = Ff->av_packet_alloc();
    Current = Ff->av_frame_alloc();
    Next = Ff->av_frame_alloc();
    AudioFrame = Ff->av_frame_alloc();
    if (!Packet || !Current || !Next || !AudioFrame)
        return EOR_CANNOT_OPEN;

    const AVStream* stream = Format->streams[VideoStream];
    // The container's duration is in microseconds, so 12500000 gives 12500 ms. The stream's own is
    // the second choice; with neither, the value stays at UnknownDurationMs from close.
    if (Format->duration > 0)
        DeclaredDurationMs = clampToMs(Format->duration / (AV_TIME_BASE / 1000));
    else if (stream->duration > 0)
        DeclaredDurationMs =
            clampToMs(Ff->av_rescale_q(stream->duration, stream->time_base, Milliseconds));
    const AVRational rate =
        stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    // One frame's length is 1000 * den / num, rounded: 25/1 gives 40 ms, 30000/1001 gives 33 ms.
    // An unknown rate gives 0, and the last frame then adds nothing to the movie's end.
    FrameIntervalMs =
        rate.num > 0 && rate.den > 0 ? clampToMs(Ff->av_rescale(1000, rate.den, rate.num)) : 0;

    // A movie whose sound cannot be decoded still plays, silent.
    AudioStream = Ff->av_find_best_stream(Format, AVMEDIA_TYPE_AUDIO, -1, VideoStream, nullptr, 0);
    if (AudioStream >= 0 && !(AudioCodec = openDecoder(AudioStream)))
        AudioStream = -1;
    // hasAudio and getAudioFormat go by AudioCodec, so a track that cannot be resampled must lose
    // its decoder too.
    if (AudioCodec && !openResampler())
    {
        Ff->avcodec_free_context(&AudioCodec);
        AudioStream = -1;
    }
    return EOR_OK;
}

AVCodecContext* CFFmpegMovieReader::openDecoder(s32 streamIndex)
{
    const AVStream* stream = Format->streams[streamIndex];
    const AVCodec* codec = Ff->avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return nullptr;
    AVCodecContext* context = Ff->avcodec_alloc_context3(codec);
    if (!context)
        return nullptr;
    // Sound decodes on the calling thread. Pictures decode on the decoder's frame threads,
    // the same pictures one frame later, so that decoding the next one overlaps the
    // player's drawing instead of adding to its frame.
    const bool video = stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    context->thread_count = video ? VideoDecoderThreads : 1;
    context->thread_type = FF_THREAD_FRAME;
    context->pkt_timebase = stream->time_base;
    // The thread settings must be in place before avcodec_open2. On failure avcodec_free_context
    // also nulls context, so the caller gets null.
    if (Ff->avcodec_parameters_to_context(context, stream->codecpar) < 0 ||
        Ff->avcodec_open2(context, codec, nullptr) < 0)
        Ff->avcodec_free_context(&context);
    return context;
}

bool CFFmpegMovieReader::openResampler()
{
    AVChannelLayout in;
    if (Ff->av_channel_layout_copy(&in, &AudioCodec->ch_layout) < 0)
        return false;
    // Such a layout gives only a channel count. The default layout for that count replaces it, for
    // instance stereo for 2, so the resampler knows which channel is which.
    if (in.order == AV_CHANNEL_ORDER_UNSPEC)
    {
        const int count = in.nb_channels;
        Ff->av_channel_layout_uninit(&in);
        Ff->av_channel_layout_default(&in, count);
    }
    // Mono stays mono and anything wider is mixed down to stereo: 6 channels give 2. A count of 0
    // would give 1 here, but is turned down below.
    AudioChannels = u32(std::clamp(in.nb_channels, 1, 2));
    AVChannelLayout out;
    Ff->av_channel_layout_default(&out, int(AudioChannels));
    AudioInputChannels = in.nb_channels;
    AudioInputRate = AudioCodec->sample_rate;
    AudioInputFormat = AudioCodec->sample_fmt;
    // The rate is the same on both sides, so only sample format and channel count change. swr_init
    // runs only once the context exists.
    const bool made = in.nb_channels > 0 && AudioInputRate > 0 &&
                      Ff->swr_alloc_set_opts2(&Resampler, &out, AV_SAMPLE_FMT_S16, AudioInputRate,
                                              &in, AVSampleFormat(AudioInputFormat), AudioInputRate,
                                              0, nullptr) >= 0 &&
                      Ff->swr_init(Resampler) >= 0;
    Ff->av_channel_layout_uninit(&in);
    Ff->av_channel_layout_uninit(&out);
    return made;
}

core::dimension2du CFFmpegMovieReader::getSize() const
{
    return VideoCodec ? core::dimension2du(u32(VideoCodec->width), u32(VideoCodec->height))
                      : core::dimension2du(0, 0);
}

u32 CFFmpegMovieReader::getDurationMs() const
{
    // The unknown value is the largest u32, so the minimum picks whichever time is known: 10000
    // declared and 9960 found gives 9960.
    return std::min(DeclaredDurationMs, FoundEndMs);
}

void CFFmpegMovieReader::getAudioFormat(u32& sampleRate, u32& channelCount) const
{
    sampleRate = AudioCodec ? u32(AudioInputRate) : 0;
    channelCount = AudioCodec ? AudioChannels : 0;
}

// With frames at 0, 40, 80 and 120 ms and the first one showing, position 85 passes over 40, makes
// 80 current and leaves 120 waiting in Next. After the end Current stays, so the last picture
// remains available.
bool CFFmpegMovieReader::advanceTo(u32 positionMs)
{
    if (!VideoCodec)
        return false;
    // Offers refused samples again even when no new frame has to be decoded in this call.
    passPendingAudio();
    bool changed = false;
    for (;;)
    {
        if (!HasNext && !ReachedEnd)
            decodeNextFrame();
        // The first frame shows at once; later ones when they are due.
        if (!HasNext || (HasCurrent && frameTimeMs(Next) > positionMs))
            break;
        // Swapping the pointers copies no picture. The old Current becomes the target of the next
        // decode, and avcodec_receive_frame releases its contents first.
        std::swap(Current, Next);
        HasCurrent = true;
        HasNext = false;
        changed = true;
    }
    return changed;
}

bool CFFmpegMovieReader::decodeNextFrame()
{
    for (;;)
    {
        const int result = Ff->avcodec_receive_frame(VideoCodec, Next);
        if (result == 0)
        {
            HasNext = true;
            // The maximum keeps the furthest end reached, since seek does not reset DecodedEndMs.
            DecodedEndMs = std::max(DecodedEndMs, frameTimeMs(Next) + FrameIntervalMs);
            return true;
        }
        // Anything but a request for more input ends the movie here; so does the input's end.
        if (result != AVERROR(EAGAIN) || DemuxerDone)
        {
            ReachedEnd = true;
            // Lets getDurationMs drop below a declared length that was too long: 10000 declared
            // with the last frame ending at 9800 gives 9800.
            FoundEndMs = std::min(FoundEndMs, DecodedEndMs);
            return false;
        }
        readPacket();
    }
}

// Handles one packet per call. Packets of other streams, and sound packets while no sound is set,
// are dropped.
void CFFmpegMovieReader::readPacket()
{
    if (Ff->av_read_frame(Format, Packet) < 0)
    {
        // Set before passPendingAudio below, which tells the sound about the end of input only
        // when this is true.
        DemuxerDone = true;
        // Drains the frames the decoder still holds.
        Ff->avcodec_send_packet(VideoCodec, nullptr);
        passPendingAudio();
        return;
    }
    // A packet the decoder refuses is passed over: the next key frame mends the picture.
    if (Packet->stream_index == VideoStream)
        Ff->avcodec_send_packet(VideoCodec, Packet);
    else if (Packet->stream_index == AudioStream && AudioSound)
        decodeAudio();
    Ff->av_packet_unref(Packet);
}

void CFFmpegMovieReader::decodeAudio()
{
    if (Ff->avcodec_send_packet(AudioCodec, Packet) < 0)
        return;
    while (Ff->avcodec_receive_frame(AudioCodec, AudioFrame) == 0)
    {
        // The resampler was set up for the track's first format; frames in another are
        // passed over rather than read beyond their planes.
        if (AudioFrame->ch_layout.nb_channels == AudioInputChannels &&
            AudioFrame->sample_rate == AudioInputRate && AudioFrame->format == AudioInputFormat)
            queueAudioFrame();
        Ff->av_frame_unref(AudioFrame);
    }
}

void CFFmpegMovieReader::queueAudioFrame()
{
    // An upper bound on the samples per channel. The vector grows by that much and is then cut to
    // what was converted: in stereo with 200 values kept, room for 1056 makes 2312, and 1024
    // converted leaves 2248.
    const int capacity = Ff->swr_get_out_samples(Resampler, AudioFrame->nb_samples);
    if (capacity <= 0)
        return;
    const size_t kept = PendingAudio.size();
    PendingAudio.resize(kept + size_t(capacity) * AudioChannels);
    uint8_t* out[] = {reinterpret_cast<uint8_t*>(PendingAudio.data() + kept)};
    const int count = Ff->swr_convert(Resampler, out, capacity,
                                      const_cast<const uint8_t**>(AudioFrame->extended_data),
                                      AudioFrame->nb_samples);
    PendingAudio.resize(kept + size_t(std::max(count, 0)) * AudioChannels);
    // Counted in single values: 48000 Hz stereo allows 192000. It is a multiple of the channel
    // count, so dropping the oldest values never swaps left and right.
    const size_t limit = size_t(MaxPendingAudioSeconds) * u32(AudioInputRate) * AudioChannels;
    if (PendingAudio.size() > limit)
        PendingAudio.erase(PendingAudio.begin(),
                           PendingAudio.begin() + std::ptrdiff_t(PendingAudio.size() - limit));
    passPendingAudio();
}

void CFFmpegMovieReader::passPendingAudio()
{
    if (!AudioSound)
        return;
    // The sound takes all or nothing; what it refuses now is offered again next time.
    if (!PendingAudio.empty() &&
        AudioSound->queueSamples(PendingAudio.data(), u32(PendingAudio.size() / AudioChannels)))
        PendingAudio.clear();
    // The end is announced once, and only after the last samples were taken. If the sound refuses
    // them now, a later advanceTo gets here again.
    if (DemuxerDone && PendingAudio.empty() && !AudioInputEnded)
    {
        AudioSound->endOfInput();
        AudioInputEnded = true;
    }
}

bool CFFmpegMovieReader::seek(u32 positionMs)
{
    if (!VideoCodec)
        return false;
    const AVStream* stream = Format->streams[VideoStream];
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    // Stream times need not begin at 0. With a time base of 1/90000 and a start of 9000, position
    // 2000 ms becomes 180000 + 9000 = 189000.
    const int64_t target = start + Ff->av_rescale_q(positionMs, Milliseconds, stream->time_base);
    // Going backward lands on a key frame at or before the target, where decoding can begin;
    // advanceTo then passes over the frames up to the position.
    if (Ff->av_seek_frame(Format, VideoStream, target, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // Drops frames of the old position held inside the decoder. It also lets a decoder that was
    // drained at the end of the file accept packets again, which looping needs.
    Ff->avcodec_flush_buffers(VideoCodec);
    if (AudioCodec)
        Ff->avcodec_flush_buffers(AudioCodec);
    PendingAudio.clear();
    AudioInputEnded = false;
    if (AudioSound)
        AudioSound->flush();
    HasCurrent = false;
    HasNext = false;
    DemuxerDone = false;
    ReachedEnd = false;
    return true;
}

bool CFFmpegMovieReader::copyCurrentFrame(void* pixels, u32 pitch, const core::dimension2du& size,
                                          ECOLOR_FORMAT format)
{
    if (!HasCurrent || Current->width <= 0 || Current->height <= 0 || !pixels)
        return false;
    // BGRA is the byte order in memory of a 32-bit ARGB value on a little-endian machine.
    const AVPixelFormat target = format == ECF_A8R8G8B8   ? AV_PIX_FMT_BGRA
                                 : format == ECF_A1R5G5B5 ? AV_PIX_FMT_RGB555LE
                                                          : AV_PIX_FMT_NONE;
    if (target == AV_PIX_FMT_NONE)
        return false;
    // Returns the same scaler while sizes and formats stay the same, and otherwise frees it and
    // makes another, so the result must replace Scaler.
    Scaler = Ff->sws_getCachedContext(
        Scaler, Current->width, Current->height, AVPixelFormat(Current->format), int(size.Width),
        int(size.Height), target, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!Scaler)
        return false;
    uint8_t* planes[4] = {static_cast<uint8_t*>(pixels), nullptr, nullptr, nullptr};
    int strides[4] = {int(pitch), 0, 0, 0};
    Ff->sws_scale(Scaler, Current->data, Current->linesize, 0, Current->height, planes, strides);
    // The scaler's 5-5-5 format leaves the top bit without meaning, while the texture reads it as
    // alpha. Setting it makes 0x001F into the opaque 0x801F.
    if (format == ECF_A1R5G5B5)
        for (u32 y = 0; y < size.Height; ++y)
        {
            u16* row = reinterpret_cast<u16*>(static_cast<u8*>(pixels) + y * pitch);
            for (u32 x = 0; x < size.Width; ++x)
                row[x] |= 0x8000;
        }
    return true;
}

// Times count from the stream's start, matching seek. A frame without a timestamp gets the end of
// what has been decoded so far.
u32 CFFmpegMovieReader::frameTimeMs(const AVFrame* frame) const
{
    if (frame->best_effort_timestamp == AV_NOPTS_VALUE)
        return DecodedEndMs;
    const AVStream* stream = Format->streams[VideoStream];
    const int64_t start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    return clampToMs(
        Ff->av_rescale_q(frame->best_effort_timestamp - start, stream->time_base, Milliseconds));
}

void CFFmpegMovieReader::close()
{
    // Ff is null until an open has found the libraries, and then there is nothing to free. The
    // file is dropped afterwards because Io reads through it.
    if (Ff)
        freeDecoding();
    if (File)
        File->drop();
    File = nullptr;
    VideoStream = -1;
    AudioStream = -1;
    HasCurrent = HasNext = DemuxerDone = ReachedEnd = AudioInputEnded = false;
    PendingAudio.clear();
    DeclaredDurationMs = FoundEndMs = UnknownDurationMs;
    DecodedEndMs = FrameIntervalMs = 0;
}

// Works on a half-built reader too, as these FFmpeg calls accept null members. Format goes before
// Io, which it uses.
void CFFmpegMovieReader::freeDecoding()
{
    Ff->sws_freeContext(Scaler);
    Scaler = nullptr;
    Ff->swr_free(&Resampler);
    Ff->av_frame_free(&Current);
    Ff->av_frame_free(&Next);
    Ff->av_frame_free(&AudioFrame);
    Ff->av_packet_free(&Packet);
    Ff->avcodec_free_context(&VideoCodec);
    Ff->avcodec_free_context(&AudioCodec);
    Ff->avformat_close_input(&Format);
    if (Io)
    {
        // FFmpeg may have replaced the buffer given in open, so the one Io holds now is freed.
        // avio_context_free does not free it.
        Ff->av_freep(&Io->buffer);
        Ff->avio_context_free(&Io);
    }
}

} // namespace video
} // namespace irr
