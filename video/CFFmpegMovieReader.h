#pragma once

#include <irrlicht.h>

#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct SwrContext;
struct SwsContext;

namespace irr
{
namespace sound
{
class ISoundStream;
}
namespace video
{
class CFFmpegFunctions;

//! One movie file read through the engine's file system and decoded with FFmpeg: the
//! video frames in order of their times, the audio track as 16-bit samples for a sound.
class CFFmpegMovieReader
{
public:
    //! Why open failed, or that it did not.
    enum EOpenResult
    {
        EOR_OK,
        EOR_CANNOT_OPEN,
        EOR_NO_VIDEO_STREAM,
        EOR_UNSUPPORTED_CODEC,
        //! FFmpeg's libraries could not be loaded (CFFmpegFunctions::getFailure says why).
        EOR_NO_DECODER
    };

    //! Duration when neither the container nor the stream says.
    static constexpr u32 UnknownDurationMs = 0xFFFFFFFFu;
    //! Pictures decode on this many frame threads of the decoder's own.
    static constexpr int VideoDecoderThreads = 2;

    CFFmpegMovieReader() = default;
    ~CFFmpegMovieReader();
    CFFmpegMovieReader(const CFFmpegMovieReader&) = delete;
    CFFmpegMovieReader& operator=(const CFFmpegMovieReader&) = delete;

    //! Opens the movie in file (grabbed while open) and its video and audio decoders.
    EOpenResult open(io::IReadFile* file);

    //! The video's frame size.
    core::dimension2du getSize() const;
    //! The movie's length as its file says, in ms; at most the end of the last frame once
    //! decoding has reached the end; UnknownDurationMs when neither is known.
    u32 getDurationMs() const;
    //! Whether the file has an audio track this build decodes.
    bool hasAudio() const { return AudioCodec != nullptr; }
    //! Sample rate and channel count (1 or 2) of the samples given to the audio sound.
    void getAudioFormat(u32& sampleRate, u32& channelCount) const;
    //! Receives the audio track from now on (not grabbed; null discards it).
    void setAudioSound(sound::ISoundStream* sound) { AudioSound = sound; }

    //! Decodes up to the frame due at positionMs from the start, passing over the frames
    //! that are late; true when the current frame changed.
    bool advanceTo(u32 positionMs);
    //! Whether every frame has been decoded.
    bool hasReachedEnd() const { return ReachedEnd; }
    //! Goes back or forward to positionMs; the next advanceTo decodes from there.
    bool seek(u32 positionMs);

    //! Converts the current frame into 32-bit ARGB (or 1-5-5-5 ARGB) pixels of the given
    //! size and row pitch, alpha opaque; false without a frame.
    bool copyCurrentFrame(void* pixels, u32 pitch, const core::dimension2du& size,
                          ECOLOR_FORMAT format);

private:
    EOpenResult openDecoders();
    AVCodecContext* openDecoder(s32 streamIndex);
    bool openResampler();
    bool decodeNextFrame();
    void readPacket();
    void decodeAudio();
    void queueAudioFrame();
    void passPendingAudio();
    u32 frameTimeMs(const AVFrame* frame) const;
    void close();
    void freeDecoding();

    //! Set by the first open.
    const CFFmpegFunctions* Ff = nullptr;
    io::IReadFile* File = nullptr;
    AVIOContext* Io = nullptr;
    AVFormatContext* Format = nullptr;
    AVCodecContext* VideoCodec = nullptr;
    AVCodecContext* AudioCodec = nullptr;
    SwsContext* Scaler = nullptr;
    SwrContext* Resampler = nullptr;
    AVPacket* Packet = nullptr;
    AVFrame* Current = nullptr;
    AVFrame* Next = nullptr;
    AVFrame* AudioFrame = nullptr;
    s32 VideoStream = -1;
    s32 AudioStream = -1;
    bool HasCurrent = false;
    bool HasNext = false;
    bool DemuxerDone = false;
    bool ReachedEnd = false;
    u32 DeclaredDurationMs = UnknownDurationMs;
    //! End of the last frame decoded so far, in ms from the start.
    u32 DecodedEndMs = 0;
    //! Where decoding found the last frame to end, once it has.
    u32 FoundEndMs = UnknownDurationMs;
    u32 FrameIntervalMs = 0;
    u32 AudioChannels = 0;
    //! The audio format the resampler was made for.
    s32 AudioInputChannels = 0;
    s32 AudioInputRate = 0;
    s32 AudioInputFormat = -1;
    sound::ISoundStream* AudioSound = nullptr;
    //! Samples converted and not taken by the sound yet, oldest first.
    std::vector<s16> PendingAudio;
    bool AudioInputEnded = false;
};

} // namespace video
} // namespace irr
