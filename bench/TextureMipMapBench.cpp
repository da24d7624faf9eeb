// Making a mip-mapped texture from a square image, its levels built on the processor and
// handed over (addTextureWithMipMaps) against the OpenGL driver generating them, in turns in
// one process. Both read level 1 back, so that work the driver defers is done before the clock
// stops. The driver's first generation in a process (Mesa's software driver compiles shaders
// for it, the bulk of what the player saves at start-up) is left out by a warm-up: this
// compares the cost per texture after it. Run under xvfb-run.

#include "engine/TarnoTextures.h"

#include "CAlternatingPair.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace irr;

namespace
{

video::IImage* makeNoise(video::IVideoDriver* driver, u32 side)
{
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(side, side));
    u8* pixels = static_cast<u8*>(image->lock());
    u32 state = 12345;
    for (u32 i = 0; i < side * side * 4; ++i)
    {
        state = state * 1664525u + 1013904223u;
        pixels[i] = u8(state >> 24);
    }
    image->unlock();
    return image;
}

//! Makes the texture one way or the other, waits for its level 1 and removes it again.
void makeTexture(video::IVideoDriver* driver, video::IImage* image, bool ours)
{
    video::ITexture* texture = ours ? video::addTextureWithMipMaps(driver, "noise", image)
                                    : driver->addTexture("noise", image);
    if (!texture)
        return;
    benchmark::DoNotOptimize(texture->lock(video::ETLM_READ_ONLY, 1));
    texture->unlock();
    driver->removeTexture(texture);
}

//! One device for every run: dropping the last connection resets a bare X server, and a
//! device opened during the reset fails.
class CSharedDevice
{
public:
    CSharedDevice()
    {
        SIrrlichtCreationParameters params;
        params.DriverType = video::EDT_OPENGL;
        params.WindowSize = core::dimension2du(64, 64);
        params.LoggingLevel = ELL_NONE;
        Device = std::getenv("DISPLAY") ? createDeviceEx(params) : nullptr;
    }
    ~CSharedDevice()
    {
        if (Device)
            Device->drop();
    }
    IrrlichtDevice* Device;
};

void BM_MipMappedTexture(benchmark::State& state)
{
    static CSharedDevice shared;
    IrrlichtDevice* device = shared.Device;
    if (!device)
    {
        state.SkipWithError("needs an X display (run under xvfb-run)");
        return;
    }
    video::IVideoDriver* driver = device->getVideoDriver();
    video::IImage* image = makeNoise(driver, u32(state.range(0)));
    for (bool ours : {false, true})
        makeTexture(driver, image, ours);
    CAlternatingPair pair;
    for (auto _ : state)
        pair.turn([&](int which) { makeTexture(driver, image, which == 0); });
    pair.report<std::milli>(state, "processor", "driver", "ms", double(state.iterations()));
    image->drop();
}
BENCHMARK(BM_MipMappedTexture)
    ->ArgName("side")
    ->Arg(256)
    ->Arg(1024)
    ->Arg(2048)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
