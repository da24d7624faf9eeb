// Two movies of 1280 x 720, 30 frames a second, MPEG-4 part 2 in AVI, made by the build:
//   footage: the representative one, a textured picture panning under a nearer layer with
//     fresh noise in every frame, at a typical rate for 720p (about 3.5 Mbit/s);
//   bands: the reference, solid colours under moving bands, which the codec codes almost
//     for free, so that its decode is far cheaper than a real movie's.
// videoDecodeAndUpload, per movie frame, each iteration playing the whole movie through
// every case in turn, starting with a different one each time:
//   ours: our stream's update (decode, conversion to 32-bit ARGB, texture upload) called as
//     the player calls it while a movie plays, one player frame (8 ms) apart, with a new
//     movie frame due at each (four times the movie's own rate, so the decoder has less
//     time ahead than in play);
//   bare: FFmpeg decoding the stream alone as it comes at the same pace, once on one thread
//     ("decode_ms_per_frame", the bare decode time) and once with our decoder's threads;
//   back to back: our updates with no time between them (a player that has fallen behind,
//     or fixed steps), against FFmpeg decoding alone with the same decoder threads.
// "calling_thread_ratio" is ours over bare on one thread, on the calling thread only (our
// decoder's threads work in between), so it shows what the player's frame pays, not equal
// work. The like-for-like figures count the processor time of every thread of the process
// against FFmpeg with the same decoder threads: "cpu_ratio" (paced) and
// "back_to_back_cpu_ratio"; "back_to_back_ratio" is the same pair's wall time, and
// "cpu_ratio_one_thread" holds ours against the single-threaded decode.
// playerFrameWhilePlaying: the real player's frame (fixed steps, OpenGL) with the movie
// looping on a billboard in front of the camera against the same player showing a still
// texture of the movie's size on that billboard. Needs an X display: run under
// scripts/with-display, whose server does not reset between the devices the cases make.

#include "document/CTarno3DScene.h"
#include "document/CTarnoDocument.h"
#include "engine/IVideoStreamControl.h"
#include "player/CPlayer.h"
#include "player/PlayerDeviceCreation.h"
#include "record/CTarnoSerializer.h"
#include "tests/video/TestMovies.h"
#include "video/CFFmpegMovieReader.h"
#include "video/CFFmpegVideoStreamControl.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

using namespace irr;

namespace
{

const int FramesPerSecond = 30;
const int MovieFrames = 90;
const int FootageBitRate = 3500000;
const u32 PlayerFrames = 120;
//! The player's frame while a movie plays.
const std::chrono::milliseconds PlayerFrame(8);

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

enum EMovie
{
    EM_FOOTAGE,
    EM_BANDS,
    EM_COUNT
};

std::string makeMovie(EMovie which)
{
    STestMovie movie;
    movie.Width = 1280;
    movie.Height = 720;
    movie.FramesPerSecond = FramesPerSecond;
    movie.KeyFrameInterval = 30;
    movie.Picture = which == EM_FOOTAGE ? ETP_FOOTAGE : ETP_MOVING_BANDS;
    movie.BitRate = which == EM_FOOTAGE ? FootageBitRate : 0;
    for (int i = 0; i < MovieFrames; ++i)
        movie.Colours.push_back(i < MovieFrames / 2 ? 0x3060A0 : 0xA06030);
    const std::string file = std::string(QS_BINARY_DIR) + "/bench/video-720p-" +
                             (which == EM_FOOTAGE ? "footage" : "bands") + ".avi";
    if (!writeTestMovie(file, movie))
        std::fprintf(stderr, "could not write %s\n", file.c_str());
    return file;
}

const std::string& moviePath(EMovie which)
{
    static std::string paths[EM_COUNT];
    if (paths[which].empty())
        paths[which] = makeMovie(which);
    return paths[which];
}

//! The video stream's bits a second, from the sizes of its packets.
double videoBitRate(EMovie which)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, moviePath(which).c_str(), nullptr, nullptr) < 0)
        return 0;
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVPacket* packet = av_packet_alloc();
    int64_t bytes = 0;
    int pictures = 0;
    while (av_read_frame(format, packet) >= 0)
    {
        if (packet->stream_index == index)
        {
            bytes += packet->size;
            ++pictures;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return pictures ? double(bytes) * 8 * FramesPerSecond / pictures : 0;
}

//! The first time at which the frame is due: its time stamp rounds to the nearest ms.
u32 dueTimeMs(int frame)
{
    return u32((frame * 1000 + FramesPerSecond - 1) / FramesPerSecond);
}

//! Processor time of every thread of the process so far.
Milliseconds processorTime()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return Milliseconds(double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6);
}

//! Time spent, on the calling thread and by the whole process, over a run.
struct SSpent
{
    Milliseconds Wall{};
    Milliseconds Processor{};
};

SSpent& operator+=(SSpent& total, const SSpent& run)
{
    total.Wall += run.Wall;
    total.Processor += run.Processor;
    return total;
}

//! Plays the movie through our stream; paced leaves one player frame between updates.
SSpent playOurs(IrrlichtDevice* device, EMovie which, bool paced)
{
    ITimer* timer = device->getTimer();
    timer->setTime(1);
    auto* stream = new video::CFFmpegVideoStreamControl(device, nullptr, moviePath(which).c_str());
    stream->play(false);
    SSpent spent;
    const Milliseconds processorBefore = processorTime();
    const Clock::time_point begin = Clock::now();
    for (int frame = 0; frame < MovieFrames; ++frame)
    {
        if (paced)
            std::this_thread::sleep_until(begin + frame * PlayerFrame);
        timer->setTime(1 + dueTimeMs(frame));
        const Clock::time_point start = Clock::now();
        stream->update();
        spent.Wall += Clock::now() - start;
    }
    spent.Processor = processorTime() - processorBefore;
    stream->drop();
    return spent;
}

//! FFmpeg decoding the movie alone; paced leaves one player frame between pictures.
SSpent decodeBare(EMovie which, int threads, bool paced)
{
    AVFormatContext* format = nullptr;
    avformat_open_input(&format, moviePath(which).c_str(), nullptr, nullptr);
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, format->streams[index]->codecpar);
    context->thread_count = threads;
    context->thread_type = FF_THREAD_FRAME;
    avcodec_open2(context, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SSpent spent;
    const Milliseconds processorBefore = processorTime();
    const Clock::time_point begin = Clock::now();
    int pictures = 0;
    bool more = true;
    while (more)
    {
        if (paced)
            std::this_thread::sleep_until(begin + pictures * PlayerFrame);
        const Clock::time_point start = Clock::now();
        more = av_read_frame(format, packet) >= 0;
        if (!more)
            avcodec_send_packet(context, nullptr);
        else if (packet->stream_index == index)
        {
            avcodec_send_packet(context, packet);
            ++pictures;
        }
        av_packet_unref(packet);
        while (avcodec_receive_frame(context, frame) == 0)
            benchmark::DoNotOptimize(frame->data[0][0]);
        spent.Wall += Clock::now() - start;
    }
    spent.Processor = processorTime() - processorBefore;
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return spent;
}

bool haveDisplay(benchmark::State& state)
{
    if (std::getenv("DISPLAY"))
        return true;
    state.SkipWithError("needs an X display (run under scripts/with-display)");
    return false;
}

void videoDecodeAndUpload(benchmark::State& state, EMovie which)
{
    if (!haveDisplay(state))
        return;
    moviePath(which);
    IrrlichtDevice* device = createDevice(video::EDT_OPENGL, core::dimension2du(64, 64));
    if (!device)
    {
        state.SkipWithError("could not make an OpenGL device");
        return;
    }
    device->getTimer()->stop();
    const int threads = video::CFFmpegMovieReader::VideoDecoderThreads;
    enum ECase
    {
        EC_BARE_ONE_THREAD,
        EC_BARE,
        EC_OURS,
        EC_BARE_BACK_TO_BACK,
        EC_OURS_BACK_TO_BACK,
        EC_COUNT
    };
    SSpent spent[EC_COUNT];
    int first = 0;
    for (auto _ : state)
    {
        for (int turn = 0; turn < EC_COUNT; ++turn)
            switch ((first + turn) % EC_COUNT)
            {
            case EC_BARE_ONE_THREAD:
                spent[EC_BARE_ONE_THREAD] += decodeBare(which, 1, true);
                break;
            case EC_BARE:
                spent[EC_BARE] += decodeBare(which, threads, true);
                break;
            case EC_OURS:
                spent[EC_OURS] += playOurs(device, which, true);
                break;
            case EC_BARE_BACK_TO_BACK:
                spent[EC_BARE_BACK_TO_BACK] += decodeBare(which, threads, false);
                break;
            case EC_OURS_BACK_TO_BACK:
                spent[EC_OURS_BACK_TO_BACK] += playOurs(device, which, false);
                break;
            }
        first = (first + 1) % EC_COUNT;
    }
    const double frames = double(state.iterations()) * MovieFrames;
    state.counters["bitrate_mbit_s"] = videoBitRate(which) / 1e6;
    state.counters["decode_ms_per_frame"] = spent[EC_BARE_ONE_THREAD].Wall.count() / frames;
    state.counters["ours_ms_per_frame"] = spent[EC_OURS].Wall.count() / frames;
    state.counters["calling_thread_ratio"] = spent[EC_OURS].Wall / spent[EC_BARE_ONE_THREAD].Wall;
    state.counters["bare_cpu_ms_per_frame"] = spent[EC_BARE].Processor.count() / frames;
    state.counters["ours_cpu_ms_per_frame"] = spent[EC_OURS].Processor.count() / frames;
    state.counters["cpu_ratio"] = spent[EC_OURS].Processor / spent[EC_BARE].Processor;
    state.counters["cpu_ratio_one_thread"] =
        spent[EC_OURS].Processor / spent[EC_BARE_ONE_THREAD].Processor;
    state.counters["back_to_back_ms_per_frame"] = spent[EC_OURS_BACK_TO_BACK].Wall.count() / frames;
    state.counters["back_to_back_ratio"] =
        spent[EC_OURS_BACK_TO_BACK].Wall / spent[EC_BARE_BACK_TO_BACK].Wall;
    state.counters["back_to_back_cpu_ratio"] =
        spent[EC_OURS_BACK_TO_BACK].Processor / spent[EC_BARE_BACK_TO_BACK].Processor;
    device->drop();
}

//! An empty 3D scene, written as the document tool writes it.
const std::string& documentPath()
{
    static const std::string path = []
    {
        const std::string file = std::string(QS_BINARY_DIR) + "/bench/video-scene.qsd";
        SIrrlichtCreationParameters parameters;
        parameters.DriverType = video::EDT_NULL;
        IrrlichtDevice* device = createDeviceEx(parameters);
        CTarnoDocument* document = new CTarnoDocument(device, nullptr);
        scene::ISceneManager* sceneManager =
            device->getSceneManager()->createNewSceneManager(false);
        CTarno3DScene* scene = new CTarno3DScene(sceneManager);
        sceneManager->drop();
        document->addScene(scene);
        document->setCurrentSceneIndex(0);
        scene->drop();
        CTarnoSerializer writer(device);
        document->write(writer, {});
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(writer.data().data()),
                  std::streamsize(writer.data().size()));
        document->drop();
        device->drop();
        return file;
    }();
    return path;
}

//! The run's time; nothing when the player could not make its window.
std::optional<Clock::duration> runPlayer(EMovie which, bool withMovie)
{
    SPlayerOptions options;
    options.DocumentPath = documentPath().c_str();
    options.DriverType = video::EDT_OPENGL;
    options.FixedStepMs = 1000 / FramesPerSecond;
    options.FrameLimit = PlayerFrames;
    CPlayer player(options, "", createDesktopDevice);
    if (!player.getDevice())
        return std::nullopt;
    video::ITexture* texture = nullptr;
    if (withMovie)
    {
        video::IVideoStreamControl* stream =
            player.getVideoStream(moviePath(which).c_str(), true, nullptr);
        stream->play(true);
        texture = stream->getTexture();
    }
    else
    {
        video::IVideoDriver* driver = player.getDevice()->getVideoDriver();
        driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
        texture = driver->addTexture(core::dimension2du(1280, 720), "still", video::ECF_A8R8G8B8);
    }
    scene::ISceneManager* sceneManager = player.getActiveSceneManager();
    scene::IBillboardSceneNode* board = sceneManager->addBillboardSceneNode(
        sceneManager->getActiveCamera(), core::dimension2df(16, 9), core::vector3df(0, 0, 10));
    board->setMaterialTexture(0, texture);
    board->setMaterialFlag(video::EMF_LIGHTING, false);
    const Clock::time_point start = Clock::now();
    player.run();
    return Clock::now() - start;
}

void playerFrameWhilePlaying(benchmark::State& state, EMovie which)
{
    if (!haveDisplay(state))
        return;
    moviePath(which);
    Clock::duration playing{};
    Clock::duration still{};
    bool playingFirst = true;
    bool failed = false;
    for (auto _ : state)
    {
        for (int turn = 0; turn < 2 && !failed; ++turn)
        {
            const bool withMovie = (turn == 0) == playingFirst;
            const std::optional<Clock::duration> run = runPlayer(which, withMovie);
            failed = !run;
            if (run)
                (withMovie ? playing : still) += *run;
        }
        if (failed)
        {
            state.SkipWithError("the player could not make its window");
            break;
        }
        playingFirst = !playingFirst;
    }
    if (failed)
        return;
    const double frames = double(state.iterations()) * PlayerFrames;
    state.counters["playing_ms_per_frame"] =
        std::chrono::duration<double, std::milli>(playing).count() / frames;
    state.counters["still_ms_per_frame"] =
        std::chrono::duration<double, std::milli>(still).count() / frames;
    state.counters["ratio"] = std::chrono::duration<double>(playing).count() /
                              std::chrono::duration<double>(still).count();
}

} // namespace

BENCHMARK_CAPTURE(videoDecodeAndUpload, footage, EM_FOOTAGE)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);
BENCHMARK_CAPTURE(videoDecodeAndUpload, bands, EM_BANDS)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);
BENCHMARK_CAPTURE(playerFrameWhilePlaying, footage, EM_FOOTAGE)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);
BENCHMARK_CAPTURE(playerFrameWhilePlaying, bands, EM_BANDS)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

BENCHMARK_MAIN();
