/*
 * Sets focus, icon, identity, title and full-screen state on the engine's X window, and reads the
 * screen's size and density. Functions that take SExposedVideoData use the connection and window
 * found in it and change nothing when either is missing; the two screen queries open a connection
 * of their own and close it again. Icon, identity and title are window properties for the window
 * manager and desktop to read, and a flush sends them without waiting for the server.
 */
#include "platform/X11Window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace irr
{
namespace platform
{
namespace
{

// Returns false unless both display and window are set. The connection stays the engine's, so
// callers must not close it.
bool getWindow(const video::SExposedVideoData& data, Display*& display, Window& window)
{
    display = static_cast<Display*>(data.OpenGLLinux.X11Display);
    window = Window(data.OpenGLLinux.X11Window);
    return display && window;
}

bool windowManagerRuns(Display* display)
{
    // Window managers that follow EWMH store a window id in this root property. Asking for an
    // existing atom only means that None proves no client has ever named the property, which saves
    // reading it.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &after, &value);
    // A missing property still returns Success, but with type None and count 0, so all three are
    // checked.
    const bool found = status == Success && type == XA_WINDOW && count == 1;
    if (value)
        XFree(value);
    return found;
}

} // namespace

void focusWindowWithoutWindowManager(const video::SExposedVideoData& data)
{
    Display* display = nullptr;
    Window window = 0;
    if (!getWindow(data, display, window) || windowManagerRuns(display))
        return;
    XWindowAttributes attributes;
    // Focusing a window that is not viewable raises a BadMatch error, which Xlib's default handler
    // answers by ending the process.
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return;
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    // Waits until the server has handled the focus request, so that it is in force on return.
    XSync(display, False);
}

core::dimension2du getDesktopResolution()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return core::dimension2du(0, 0);
    const int screen = DefaultScreen(display);
    const core::dimension2du size(u32(DisplayWidth(display, screen)),
                                  u32(DisplayHeight(display, screen)));
    XCloseDisplay(display);
    return size;
}

u32 getScreenPixelsPerInch()
{
    const u32 defaultDensity = 96;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return defaultDensity;
    u32 density = defaultDensity;
    // The string belongs to the display and must not be freed; it is null when no resources were
    // set on the server.
    if (const char* resources = XResourceManagerString(display))
    {
        XrmInitialize();
        if (XrmDatabase database = XrmGetStringDatabase(resources))
        {
            char* type = nullptr;
            XrmValue value;
            if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
            {
                // value.addr points into the database, so the number is parsed before the database
                // is destroyed.
                const double dpi = std::strtod(value.addr, nullptr);
                // Text that is no number parses as 0 and keeps the default, as does a value out of
                // range. Adding 0.5 rounds to the nearest: 119.6 gives 120.
                if (dpi >= 24 && dpi <= 1000)
                    density = u32(dpi + 0.5);
            }
            XrmDestroyDatabase(database);
        }
    }
    XCloseDisplay(display);
    return density;
}

bool setWindowIcon(const video::SExposedVideoData& data, video::IImage* icon)
{
    Display* display = nullptr;
    Window window = 0;
    if (!icon || !getWindow(data, display, window))
        return false;
    const core::dimension2du size = icon->getDimension();
    // The property holds width, height and then one ARGB pixel per long.
    std::vector<unsigned long> property;
    property.reserve(2 + size.Width * size.Height);
    property.push_back(size.Width);
    property.push_back(size.Height);
    for (u32 y = 0; y < size.Height; ++y)
        for (u32 x = 0; x < size.Width; ++x)
            property.push_back(icon->getPixel(x, y).color);
    const Atom netWmIcon = XInternAtom(display, "_NET_WM_ICON", False);
    // Xlib takes format 32 data as an array of longs, even where a long has 64 bits, and the count
    // is in elements: a 32 by 32 icon has 2 + 1024 = 1026.
    XChangeProperty(display, window, netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(property.data()), int(property.size()));
    XFlush(display);
    return true;
}

void setWindowIdentity(const video::SExposedVideoData& data, const c8* instanceName,
                       const c8* className)
{
    Display* display = nullptr;
    Window window = 0;
    if (!getWindow(data, display, window))
        return;
    XClassHint hint;
    // XClassHint has no const members, but XSetClassHint only reads the strings.
    hint.res_name = const_cast<c8*>(instanceName);
    hint.res_class = const_cast<c8*>(className);
    XSetClassHint(display, window, &hint);

    c8 host[256] = {};
    // The zeroed last byte is kept out of reach, so a name cut to fit is still terminated.
    if (gethostname(host, sizeof(host) - 1) == 0)
    {
        c8* hosts[] = {host};
        XTextProperty machine;
        if (XStringListToTextProperty(hosts, 1, &machine))
        {
            XSetWMClientMachine(display, window, &machine);
            XFree(machine.value);
        }
    }
    // A process id means something only together with its host, which is why the machine name is
    // set as well. The id is widened to a long because format 32 data is read as longs.
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XFlush(display);
}

void setWindowTitle(const video::SExposedVideoData& data, const c8* utf8Title)
{
    Display* display = nullptr;
    Window window = 0;
    if (!getWindow(data, display, window) || !utf8Title)
        return;
    // One round trip for the three names the server does not predefine.
    c8* names[] = {const_cast<c8*>("UTF8_STRING"), const_cast<c8*>("_NET_WM_NAME"),
                   const_cast<c8*>("_NET_WM_ICON_NAME")};
    // Filled in the order of names: atoms[0] is the type of the text, the other two are
    // properties.
    Atom atoms[3];
    if (!XInternAtoms(display, names, 3, False, atoms))
        return;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(utf8Title);
    const int length = int(std::strlen(utf8Title));
    // WM_NAME as UTF8_STRING too, written as it stands: going through Xlib's text
    // conversion would load the locale database, which costs a millisecond at start-up.
    for (const Atom property : {atoms[1], atoms[2], Atom(XA_WM_NAME), Atom(XA_WM_ICON_NAME)})
        XChangeProperty(display, window, property, atoms[0], 8, PropModeReplace, bytes, length);
    XFlush(display);
}

void requestFullScreen(const video::SExposedVideoData& data)
{
    Display* display = nullptr;
    Window window = 0;
    if (!getWindow(data, display, window))
        return;
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    // Covers a window that is not mapped yet, since a window manager reads its initial state from
    // this property. Replacing drops any other state listed there.
    XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&fullScreen), 1);
    // A mapped window changes state only on request to the root window.
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = state;
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1; // _NET_WM_STATE_ADD
    event.xclient.data.l[1] = long(fullScreen);
    event.xclient.data.l[3] = 1; // a normal application
    // A window manager selects substructure redirection on the root window, so this mask is what
    // brings the event to it.
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

} // namespace platform
} // namespace irr
