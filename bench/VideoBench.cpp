// Movies of 1280 x 720 (MPEG-4 part 2, 30 frames a second, a moving picture in every
// frame). videoDecodeAndUpload: per frame, our stream's update (decode, conversion to
// 32-bit ARGB, texture upload) against FFmpeg decoding the same stream alone; each
// iteration plays the whole movie through both, alternating which goes first; "ratio" is
// ours over bare. playerFrameWhilePlaying: the real player's frame (fixed steps, OpenGL)
// with the movie looping on a billboard in front of the camera against the same player
// without it. Needs an X display (run under xvfb-run).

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
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace irr;

namespace
{

const int FramesPerSecond = 30;
const int MovieFrames = 90;
const u32 PlayerFrames = 120;

using Clock = std::chrono::steady_clock;

const std::string& moviePath()
{
    static const std::string path = []
    {
        const std::string file = std::string(QS_BINARY_DIR) + "/bench/video-720p.avi";
        STestMovie movie;
        movie.Width = 1280;
        movie.Height = 720;
        movie.FramesPerSecond = FramesPerSecond;
        movie.KeyFrameInterval = 30;
        movie.MovingBands = true;
        for (int i = 0; i < MovieFrames; ++i)
            movie.Colours.push_back(i < MovieFrames / 2 ? 0x3060A0 : 0xA06030);
        writeTestMovie(file, movie);
        return file;
    }();
    return path;
}

Clock::duration playOurs(IrrlichtDevice* device)
{
    ITimer* timer = device->getTimer();
    timer->setTime(1);
    auto* stream = new video::CFFmpegVideoStreamControl(device, nullptr, moviePath().c_str());
    stream->play(false);
    Clock::duration spent{};
    for (int frame = 0; frame < MovieFrames; ++frame)
    {
        timer->setTime(1 + u32(frame * 1000 / FramesPerSecond));
        const Clock::time_point start = Clock::now();
        stream->update();
        spent += Clock::now() - start;
    }
    stream->drop();
    return spent;
}

//! Our reader alone: decoding and conversion into memory, no texture.
Clock::duration decodeAndConvert(IrrlichtDevice* device)
{
    io::IReadFile* file = device->getFileSystem()->createAndOpenFile(moviePath().c_str());
    video::CFFmpegMovieReader reader;
    reader.open(file);
    file->drop();
    const core::dimension2du size = reader.getSize();
    std::vector<u32> pixels(size.getArea());
    const Clock::time_point start = Clock::now();
    for (int frame = 0; frame < MovieFrames; ++frame)
        if (reader.advanceTo(u32(frame * 1000 / FramesPerSecond)))
            reader.copyCurrentFrame(pixels.data(), size.Width * 4, size, video::ECF_A8R8G8B8);
    return Clock::now() - start;
}

Clock::duration decodeBare()
{
    AVFormatContext* format = nullptr;
    avformat_open_input(&format, moviePath().c_str(), nullptr, nullptr);
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, format->streams[index]->codecpar);
    context->thread_count = 1;
    avcodec_open2(context, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const Clock::time_point start = Clock::now();
    bool more = true;
    while (more)
    {
        more = av_read_frame(format, packet) >= 0;
        if (!more)
            avcodec_send_packet(context, nullptr);
        else if (packet->stream_index == index)
            avcodec_send_packet(context, packet);
        av_packet_unref(packet);
        while (avcodec_receive_frame(context, frame) == 0)
            benchmark::DoNotOptimize(frame->data[0][0]);
    }
    const Clock::duration spent = Clock::now() - start;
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
    state.SkipWithError("needs an X display (run under xvfb-run)");
    return false;
}

void videoDecodeAndUpload(benchmark::State& state)
{
    if (!haveDisplay(state))
        return;
    moviePath();
    IrrlichtDevice* device = createDevice(video::EDT_OPENGL, core::dimension2du(64, 64));
    device->getTimer()->stop();
    Clock::duration ours{};
    Clock::duration bare{};
    Clock::duration converted{};
    bool oursFirst = true;
    for (auto _ : state)
    {
        for (int turn = 0; turn < 2; ++turn)
            if ((turn == 0) == oursFirst)
                ours += playOurs(device);
            else
                bare += decodeBare();
        converted += decodeAndConvert(device);
        oursFirst = !oursFirst;
    }
    const double frames = double(state.iterations()) * MovieFrames;
    state.counters["without_upload_ms_per_frame"] =
        std::chrono::duration<double, std::milli>(converted).count() / frames;
    state.counters["ours_ms_per_frame"] =
        std::chrono::duration<double, std::milli>(ours).count() / frames;
    state.counters["bare_ms_per_frame"] =
        std::chrono::duration<double, std::milli>(bare).count() / frames;
    state.counters["ratio"] =
        std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(bare).count();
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

Clock::duration runPlayer(bool withMovie)
{
    SPlayerOptions options;
    options.DocumentPath = documentPath().c_str();
    options.DriverType = video::EDT_OPENGL;
    options.FixedStepMs = 1000 / FramesPerSecond;
    options.FrameLimit = PlayerFrames;
    CPlayer player(options, "", createDesktopDevice);
    if (withMovie)
    {
        video::IVideoStreamControl* stream =
            player.getVideoStream(moviePath().c_str(), true, nullptr);
        stream->play(true);
        scene::ISceneManager* sceneManager = player.getActiveSceneManager();
        scene::IBillboardSceneNode* board = sceneManager->addBillboardSceneNode(
            sceneManager->getActiveCamera(), core::dimension2df(16, 9), core::vector3df(0, 0, 10));
        board->setMaterialTexture(0, stream->getTexture());
        board->setMaterialFlag(video::EMF_LIGHTING, false);
    }
    const Clock::time_point start = Clock::now();
    player.run();
    return Clock::now() - start;
}

void playerFrameWhilePlaying(benchmark::State& state)
{
    if (!haveDisplay(state))
        return;
    moviePath();
    Clock::duration playing{};
    Clock::duration still{};
    bool playingFirst = true;
    for (auto _ : state)
    {
        for (int turn = 0; turn < 2; ++turn)
            if ((turn == 0) == playingFirst)
                playing += runPlayer(true);
            else
                still += runPlayer(false);
        playingFirst = !playingFirst;
    }
    const double frames = double(state.iterations()) * PlayerFrames;
    state.counters["playing_ms_per_frame"] =
        std::chrono::duration<double, std::milli>(playing).count() / frames;
    state.counters["without_ms_per_frame"] =
        std::chrono::duration<double, std::milli>(still).count() / frames;
    state.counters["ratio"] = std::chrono::duration<double>(playing).count() /
                              std::chrono::duration<double>(still).count();
}

} // namespace

BENCHMARK(videoDecodeAndUpload)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(playerFrameWhilePlaying)->Unit(benchmark::kMillisecond)->Iterations(4);

BENCHMARK_MAIN();
