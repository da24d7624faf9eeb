// The player's X11 window as the desktop sees it. Needs a display (run under xvfb-run).

#include "player/CPlayer.h"

#include "PlayerTestSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

using namespace irr;

namespace
{

TEST(PlayerWindowTest, IconCaptionAndFocusOnABareXServer)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    SPlayerSettings settings;
    settings.DriverType = video::EDT_OPENGL;
    settings.WindowWidth = 200;
    settings.WindowHeight = 100;
    const std::string exe = testFilePath("exe");
    writeBytes(exe, makeExecutable(makeDocument([](CTarnoDocument& d, CTarno3DScene&)
                                                { d.getPublishSettings().Title = "Window"; }),
                                   settings));
    SPlayerOptions options;
    options.Debug = true;
    options.FrameLimit = 2;
    CPlayer player(options, exe.c_str(), createEngineDevice);
    ASSERT_NE(player.getDevice(), nullptr);
    const video::SExposedVideoData& data =
        player.getDevice()->getVideoDriver()->getExposedVideoData();
    Display* display = static_cast<Display*>(data.OpenGLLinux.X11Display);
    const Window window = Window(data.OpenGLLinux.X11Window);

    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    ASSERT_EQ(XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0,
                                 1 << 16, False, XA_CARDINAL, &type, &format, &count, &after,
                                 &value),
              Success);
    ASSERT_NE(value, nullptr);
    const unsigned long* icon = reinterpret_cast<const unsigned long*>(value);
    ASSERT_GE(count, 2u);
    EXPECT_EQ(count, 2 + icon[0] * icon[1]);
    EXPECT_EQ(icon[0], 48u);
    XFree(value);

    // Without a window manager the player takes the focus itself, so frames are drawn.
    player.run();
    EXPECT_EQ(player.getFrameCount(), 2u);
    EXPECT_EQ(player.getLastCaption(), "Window - Testing. Press ESCAPE to close");
}

} // namespace
