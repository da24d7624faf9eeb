// The player's X11 window as the desktop sees it. Needs a display (run under xvfb-run).

#include "player/CPlayer.h"

#include "PlayerTestSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

using namespace irr;

namespace
{

//! A window property's bytes (format 8 or 32 items as stored), empty when it is not set.
std::string windowProperty(Display* display, Window window, const char* name, Atom type)
{
    // Initialised so that a failed request leaves value null and the result empty.
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    std::string bytes;
    // The length limit counts units of four bytes, so 1 << 16 reads up to 256 KB. A property of
    // another type than the one asked for returns no items, so it also comes out empty.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1 << 16, False,
                           type, &actualType, &format, &count, &after, &value) == Success &&
        value)
    {
        // Xlib hands back format 32 items as an array of long, whatever the size of long. Where
        // long has 8 bytes, two items make 16 bytes, not 8.
        const size_t itemSize = format == 32 ? sizeof(long) : size_t(format / 8);
        bytes.assign(reinterpret_cast<const char*>(value), count * itemSize);
    }
    if (value)
        XFree(value);
    return bytes;
}

// Takes the first item of a format 32 property from the bytes of windowProperty. Fewer bytes than
// one long, as for a property that is not set, give 0 instead of a read past the end.
unsigned long firstLong(const std::string& bytes)
{
    return bytes.size() >= sizeof(long) ? *reinterpret_cast<const unsigned long*>(bytes.data()) : 0;
}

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
    // Makes run() return after two frames, which the frame count below confirms.
    options.FrameLimit = 2;
    CPlayer player(options, exe.c_str(), createEngineDevice);
    ASSERT_NE(player.getDevice(), nullptr);
    // The display connection and window belong to the player's device. The test only borrows them,
    // so it must not close them and must use them while player lives.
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
    // Guards the reads of icon[0] and icon[1] that follow.
    ASSERT_GE(count, 2u);
    // The data is width, height, then one item per pixel: 48 x 48 gives 2 + 2304 = 2306. Equality
    // also shows that no second icon follows the first.
    EXPECT_EQ(count, 2 + icon[0] * icon[1]);
    EXPECT_EQ(icon[0], 48u);
    XFree(value);

    // Without a window manager the player takes the focus itself, so frames are drawn.
    player.run();
    EXPECT_EQ(player.getFrameCount(), 2u);
    EXPECT_EQ(player.getLastCaption(), "Window - Testing. Press ESCAPE to close");
}

TEST(PlayerWindowTest, UnicodeTitleClassAndProcessForTheDesktop)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    SPlayerSettings settings;
    settings.DriverType = video::EDT_OPENGL;
    settings.WindowWidth = 200;
    settings.WindowHeight = 100;
    const std::string exe = testFilePath("exe");
    // Mixes characters of one, two and three bytes in UTF-8, so a conversion to a narrower
    // character set on the way to the window would change the bytes compared below.
    const char* title = "Caf\u00e9 \u00dcn\u00efcode \u2615";
    writeBytes(exe, makeExecutable(makeDocument([&](CTarnoDocument& d, CTarno3DScene&)
                                                { d.getPublishSettings().Title = title; }),
                                   settings));
    CPlayer player(SPlayerOptions(), exe.c_str(), createDesktopDevice);
    ASSERT_NE(player.getDevice(), nullptr);
    const video::SExposedVideoData& data =
        player.getDevice()->getVideoDriver()->getExposedVideoData();
    Display* display = static_cast<Display*>(data.OpenGLLinux.X11Display);
    const Window window = Window(data.OpenGLLinux.X11Window);

    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    EXPECT_EQ(windowProperty(display, window, "_NET_WM_NAME", utf8), title);
    EXPECT_EQ(windowProperty(display, window, "WM_NAME", utf8), title);
    // WM_CLASS holds two strings, each with its closing zero: 17 + 1 and 10 + 1 make 29 bytes. The
    // length is passed because the constructor would otherwise stop at the first zero.
    EXPECT_EQ(windowProperty(display, window, "WM_CLASS", XA_STRING),
              std::string("quillstone-player\0Quillstone\0", 29));
    // The player object lives in the test's own process, so the window must carry the test's
    // process id.
    EXPECT_EQ(firstLong(windowProperty(display, window, "_NET_WM_PID", XA_CARDINAL)),
              static_cast<unsigned long>(getpid()));
}

TEST(PlayerWindowTest, FullScreenIsADesktopSizedWindowTheWindowManagerIsAskedToFill)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    SPlayerSettings settings;
    settings.DriverType = video::EDT_OPENGL;
    // Differs from the usual desktop size on purpose of the check: with FullScreen set, the window
    // must take the screen's size and not these numbers.
    settings.WindowWidth = 800;
    settings.WindowHeight = 600;
    settings.FullScreen = true;
    const std::string exe = testFilePath("exe");
    writeBytes(exe, makeExecutable(makeDocument([](CTarnoDocument&, CTarno3DScene&) {}), settings));
    CPlayer player(SPlayerOptions(), exe.c_str(), createDesktopDevice);
    ASSERT_NE(player.getDevice(), nullptr);
    const video::SExposedVideoData& data =
        player.getDevice()->getVideoDriver()->getExposedVideoData();
    Display* display = static_cast<Display*>(data.OpenGLLinux.X11Display);
    const Window window = Window(data.OpenGLLinux.X11Window);

    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
    EXPECT_EQ(attributes.width, DisplayWidth(display, DefaultScreen(display)));
    EXPECT_EQ(attributes.height, DisplayHeight(display, DefaultScreen(display)));
    // The property is a list of atoms and only its first item is compared. Both numbers come from
    // the same X server, so equal names have equal atoms.
    EXPECT_EQ(firstLong(windowProperty(display, window, "_NET_WM_STATE", XA_ATOM)),
              XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
}

} // namespace
