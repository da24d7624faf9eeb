#pragma once

// Plays a person at an X display for tests: watches windows being shown and sends them
// keys, clicks and the window manager's close request, as synthetic events.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

// Xlib's type macros would replace these names in whatever the test includes after it.
#undef Bool
#undef None
#undef Status

#include <chrono>
#include <string>
#include <thread>

class CX11EventSender
{
public:
    CX11EventSender() : Connection(XOpenDisplay(nullptr))
    {
        // A window may go away between finding it and sending to it.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~CX11EventSender()
    {
        if (Connection)
            XCloseDisplay(Connection);
    }
    CX11EventSender(const CX11EventSender&) = delete;
    CX11EventSender& operator=(const CX11EventSender&) = delete;

    bool isOpen() const { return Connection != nullptr; }

    //! The window's name (its title), empty without one.
    std::string nameOf(Window window)
    {
        std::string name;
        char* title = nullptr;
        if (XFetchName(Connection, window, &title) && title)
        {
            name = title;
            XFree(title);
        }
        return name;
    }

    //! From now on nextMappedWindow() sees each top-level window that is shown.
    void watchTopLevelWindows()
    {
        XSelectInput(Connection, DefaultRootWindow(Connection), SubstructureNotifyMask);
        XSync(Connection, False);
    }

    //! The next top-level window shown since watchTopLevelWindows(), waiting up to
    //! timeoutMs; 0 when none was.
    Window nextMappedWindow(int timeoutMs = 20000)
    {
        for (int waited = 0; waited < timeoutMs; waited += 10)
        {
            while (XPending(Connection))
            {
                XEvent event;
                XNextEvent(Connection, &event);
                if (event.type == MapNotify)
                    return event.xmap.window;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }

    void pressKey(Window window, KeySym key, unsigned int state = 0)
    {
        XEvent event{};
        event.xkey.type = KeyPress;
        event.xkey.display = Connection;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(Connection);
        event.xkey.keycode = XKeysymToKeycode(Connection, key);
        event.xkey.state = state;
        event.xkey.same_screen = True;
        send(window, event);
        event.xkey.type = KeyRelease;
        send(window, event);
    }

    void pressButton(Window window, int x, int y) { sendButton(window, ButtonPress, x, y); }
    void releaseButton(Window window, int x, int y) { sendButton(window, ButtonRelease, x, y); }

    //! What the window manager sends when the user closes the window.
    void requestClose(Window window)
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(Connection, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(Connection, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        send(window, event);
    }

private:
    bool isViewable(Window window)
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes(Connection, window, &attributes) &&
               attributes.map_state == IsViewable;
    }

    void sendButton(Window window, int type, int x, int y)
    {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.display = Connection;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow(Connection);
        event.xbutton.button = Button1;
        event.xbutton.x = x;
        event.xbutton.y = y;
        event.xbutton.same_screen = True;
        send(window, event);
    }

    void send(Window window, XEvent& event)
    {
        // No event mask: the event goes to the client that created the window.
        XSendEvent(Connection, window, False, NoEventMask, &event);
        XSync(Connection, False);
    }

    Display* Connection;
};
