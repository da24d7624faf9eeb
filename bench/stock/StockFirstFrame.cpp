// The stock side of the start-up benchmark: a plain engine program that opens the window the
// published demo opens (OpenGL, 800 x 600, 32-bit colour, 16-bit depth, windowed) and draws
// one frame, then exits.
#include <irrlicht.h>

#include <cstdio>

int main()
{
    using namespace irr;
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
    if (device->run())
    {
        driver->beginScene(true, true, video::SColor(0xFF1E3250));
        device->getSceneManager()->drawAll();
        device->getGUIEnvironment()->drawAll();
        driver->endScene();
    }
    device->drop();
    return 0;
}
