// The stock side of the start-up benchmark: a plain engine program that opens the window the
// published demo opens (OpenGL, 800 x 600, 32-bit colour, 16-bit depth, windowed) and draws
// one frame, then exits. Given --first-frame-time FILE it writes, as the player does, the
// monotonic clock in nanoseconds once that frame has been shown.
// Given --demo-scene TEXTURE it does the drawing the demo does the stock way: a loading frame
// with the built-in font's text, then the demo's first scene built from stock nodes (a cube
// of the demo crate's size and texture, its point light, ambient light and camera).
#include <irrlicht.h>

#include <cstdio>
#include <cstring>
#include <ctime>

using namespace irr;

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

const video::SColor DemoBackground(0xFF1E3250);

void drawLoadingFrame(IrrlichtDevice* device)
{
    video::IVideoDriver* driver = device->getVideoDriver();
    driver->beginScene(true, true, DemoBackground);
    const core::dimension2du screen = driver->getScreenSize();
    device->getGUIEnvironment()->getBuiltInFont()->draw(
        L"Loading ...", core::recti(0, 0, s32(screen.Width), s32(screen.Height)),
        video::SColor(0xFFFFFFFF), true, true);
    driver->endScene();
}

void addDemoScene(scene::ISceneManager* scene, video::ITexture* crateTexture)
{
    scene->setAmbientLight(video::SColorf(0.35f, 0.35f, 0.4f));
    scene->addLightSceneNode(nullptr, core::vector3df(-40, 60, -70),
                             video::SColorf(1.0f, 0.95f, 0.85f), 300.0f);
    scene::ISceneNode* crate = scene->addCubeSceneNode(20.0f, nullptr, -1, core::vector3df(0, 0, 0),
                                                       core::vector3df(0, 35, 0));
    crate->setMaterialTexture(0, crateTexture);
    scene::ICameraSceneNode* camera =
        scene->addCameraSceneNode(nullptr, core::vector3df(0, 30, -60), core::vector3df(0, 0, 0));
    camera->setFOV(1.2566371f);
    camera->setNearValue(1.0f);
    camera->setFarValue(3000.0f);
}

} // namespace

int main(int argc, char** argv)
{
    const char* firstFrameTimePath = nullptr;
    const char* demoTexturePath = nullptr;
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (std::strcmp(argv[i], "--first-frame-time") == 0)
            firstFrameTimePath = argv[++i];
        else if (std::strcmp(argv[i], "--demo-scene") == 0)
            demoTexturePath = argv[++i];
    }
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
    if (demoTexturePath)
    {
        drawLoadingFrame(device);
        video::ITexture* crateTexture = driver->getTexture(demoTexturePath);
        if (!crateTexture)
        {
            std::fprintf(stderr, "stock-first-frame: could not load %s\n", demoTexturePath);
            device->drop();
            return 1;
        }
        addDemoScene(device->getSceneManager(), crateTexture);
    }
    if (device->run())
    {
        driver->beginScene(true, true, DemoBackground);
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
