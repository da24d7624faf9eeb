// The stock side of the start-up benchmark: a plain engine program that opens the window the
// published demo opens (OpenGL, 800 x 600, 32-bit colour, 16-bit depth, windowed) and draws
// one frame, then exits. Given --first-frame-time FILE it writes, as the player does, the
// monotonic clock in nanoseconds once that frame has been shown.
#include <irrlicht.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace
{

bool writeMonotonicTime(const char* path)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::FILE* file = std::fopen(path, "w");
    bool written =
        file && std::fprintf(file, "%lld\n", now.tv_sec * 1000000000LL + now.tv_nsec) > 0;
    if (file && std::fclose(file) != 0)
        written = false;
    return written;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace irr;
    const char* firstFrameTimePath = nullptr;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--first-frame-time") == 0)
            firstFrameTimePath = argv[++i];
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_OPENGL;
    params.WindowSize = core::dimension2du(800, 600);
    params.Bits = 32;
    params.ZBufferBits = 16;
    params.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(params);
    if (!device)
    {
        std::fprintf(stderr, "stock-first-frame: could not create an OpenGL device\n");
        return 1;
    }
    video::IVideoDriver* driver = device->getVideoDriver();
    bool written = !firstFrameTimePath;
    if (device->run())
    {
        driver->beginScene(true, true, video::SColor(0xFF1E3250));
        device->getSceneManager()->drawAll();
        device->getGUIEnvironment()->drawAll();
        driver->endScene();
        if (firstFrameTimePath)
            written = writeMonotonicTime(firstFrameTimePath);
    }
    device->drop();
    if (!written)
        std::fprintf(stderr, "stock-first-frame: could not write the first frame time\n");
    return written ? 0 : 1;
}
