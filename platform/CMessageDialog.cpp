/*
 * Puts up a warning dialog directly through Xlib and turns X events into an answer. The
 * constructor splits the text into lines; open() connects, has layOut() measure everything and
 * maps a window of fixed size. poll() and run() then feed events to handleEvent(), which redraws,
 * moves the focus or returns a button index, with -1 for no answer yet. draw() and buttonAt()
 * share ButtonRects, so the painted buttons and the clickable areas agree. State stays null until
 * open() has connected, and until then poll() and run() answer with the cancel button.
 */
#include "platform/CMessageDialog.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstring>
#include <string>

namespace irr
{
namespace platform
{

namespace
{

const s32 Margin = 16;
const s32 LineGap = 4;
const s32 ButtonGap = 10;
const s32 ButtonPadding = 24;
const s32 MinButtonWidth = 88;
const s32 ButtonHeight = 28;
// The colours go to the server as raw pixel values without being allocated, so they read as
// 0xRRGGBB only on a visual laid out that way.
const unsigned long Background = 0xF0F0F0;
const unsigned long Foreground = 0x000000;
const unsigned long ButtonFace = 0xE1E1E1;
const unsigned long FocusFrame = 0x0078D7;
const unsigned long WarningYellow = 0xFFC83D;
//! The exclamation icon's side, left of the text.
const s32 IconSize = 32;
// 16 + 32 + 16 = 64: the text starts one margin to the right of the icon.
const s32 TextLeft = Margin + IconSize + Margin;
const c8* const WindowClass = "QuillstoneDialog";

// Without a font the width is estimated at six pixels a byte, so five bytes count as 30.
s32 textWidth(XFontStruct* font, const core::stringc& text)
{
    return font ? XTextWidth(font, text.c_str(), s32(text.size())) : s32(text.size()) * 6;
}

void setAtomProperty(Display* display, ::Window window, const c8* property, const c8* value)
{
    // Xlib takes 32-bit property data as an array of longs; an Atom is an unsigned long, so its
    // address can be passed even where a long has 64 bits.
    const Atom atom = XInternAtom(display, value, False);
    XChangeProperty(display, window, XInternAtom(display, property, False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&atom), 1);
}

} // namespace

// Holds the Xlib types so that the header needs no X11 include.
struct CMessageDialog::SState
{
    Display* Connection = nullptr;
    GC Context = nullptr;
    XFontStruct* Font = nullptr;
    Atom DeleteWindow = None;
};

CMessageDialog::CMessageDialog(const c8* text, const c8* caption,
                               const core::array<core::stringc>& buttons, u32 cancelButton)
    : Caption(caption ? caption : ""), Buttons(buttons), CancelButton(cancelButton)
{
    const std::string all(text ? text : "");
    for (std::size_t start = 0;;)
    {
        const std::size_t end = all.find('\n', start);
        // "ab\ncd" gives "ab" from start 0 and "cd" from start 3. An empty text still gives one
        // empty line.
        Lines.push_back(all.substr(start, end == std::string::npos ? end : end - start).c_str());
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
}

CMessageDialog::~CMessageDialog()
{
    if (!State)
        return;
    // The font data, context and window belong to the connection, so they are released before it
    // is closed.
    if (State->Connection)
    {
        // The font was only queried through the graphics context, not loaded, so its description
        // is freed and no font is unloaded.
        if (State->Font)
            XFreeFontInfo(nullptr, State->Font, 1);
        if (State->Context)
            XFreeGC(State->Connection, State->Context);
        if (Window)
            XDestroyWindow(State->Connection, Window);
        XCloseDisplay(State->Connection);
    }
    delete State;
}

bool CMessageDialog::open()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    // State is set only once the connection stands; a failed open() leaves it null, which poll()
    // and run() test for.
    State = new SState();
    State->Connection = display;
    const s32 screen = DefaultScreen(display);
    // The context is made on the root window because the dialog's window cannot exist before its
    // size is known, and measuring needs the context's font. The window copies the root's depth,
    // so the same context can draw on it.
    State->Context = XCreateGC(display, RootWindow(display, screen), 0, nullptr);
    // The server's default font is always there, whatever font packages are installed.
    State->Font = XQueryFont(display, XGContextFromGC(State->Context));
    layOut();

    XSetWindowAttributes attributes{};
    attributes.background_pixel = Background;
    attributes.event_mask =
        ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
    // Centred on the screen: a 400 pixel wide dialog on a 1920 pixel wide screen starts at 760.
    const s32 x = (DisplayWidth(display, screen) - s32(Size.Width)) / 2;
    const s32 y = (DisplayHeight(display, screen) - s32(Size.Height)) / 2;
    Window = XCreateWindow(display, RootWindow(display, screen), x, y, Size.Width, Size.Height, 0,
                           CopyFromParent, InputOutput, CopyFromParent, CWBackPixel | CWEventMask,
                           &attributes);
    XStoreName(display, Window, Caption.c_str());
    // XStoreName marks the caption as Latin-1 text, so it is set a second time as UTF-8 for window
    // managers that read this property.
    XChangeProperty(display, Window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(Caption.c_str()), s32(Caption.size()));
    setAtomProperty(display, Window, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG");
    XClassHint classHint{const_cast<c8*>(WindowClass), const_cast<c8*>(WindowClass)};
    XSetClassHint(display, Window, &classHint);
    // A fixed size: the layout does not stretch.
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PPosition | PMinSize | PMaxSize;
    hints->x = x;
    hints->y = y;
    hints->min_width = hints->max_width = s32(Size.Width);
    hints->min_height = hints->max_height = s32(Size.Height);
    XSetWMNormalHints(display, Window, hints);
    XFree(hints);
    // With this protocol announced, the window manager sends a message when the user closes the
    // window, and handleEvent() answers it with the cancel button. Otherwise it may simply cut the
    // connection.
    State->DeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, Window, &State->DeleteWindow, 1);
    XMapRaised(display, Window);
    // Requests wait in Xlib's buffer; flushing shows the window even if the caller does not poll
    // at once.
    XFlush(display);
    return true;
}

// Sets Size and ButtonRects from the measured texts. With text 200 wide and two buttons of 88, the
// buttons take 186, the width is the larger of 64 + 200 + 16 = 280 and 186 + 32 = 218, and the
// buttons start at 280 - 16 - 186 = 78.
void CMessageDialog::layOut()
{
    XFontStruct* font = State->Font;
    const s32 lineHeight = (font ? font->ascent + font->descent : 13) + LineGap;
    s32 width = 0;
    for (u32 i = 0; i < Lines.size(); ++i)
        width = core::max_(width, textWidth(font, Lines[i]));
    s32 buttonsWidth = 0;
    core::array<s32> buttonWidths;
    for (u32 i = 0; i < Buttons.size(); ++i)
    {
        buttonWidths.push_back(
            core::max_(MinButtonWidth, textWidth(font, Buttons[i]) + ButtonPadding));
        // The gap is counted only between buttons, not before the first.
        buttonsWidth += buttonWidths[i] + (i ? ButtonGap : 0);
    }
    width = core::max_(TextLeft + width + Margin, buttonsWidth + 2 * Margin);
    // The icon sets the least height: one line of 17 is less than 32, so the buttons start at 16 +
    // 32 + 16 = 64 and the window is 64 + 28 + 16 = 108 high.
    const s32 buttonTop = Margin + core::max_(s32(Lines.size()) * lineHeight, IconSize) + Margin;
    Size = core::dimension2du(u32(width), u32(buttonTop + ButtonHeight + Margin));
    // The buttons sit at the bottom right, as message boxes have them.
    s32 x = width - Margin - buttonsWidth;
    ButtonRects.clear();
    for (u32 i = 0; i < Buttons.size(); ++i)
    {
        ButtonRects.push_back(
            core::recti(x, buttonTop, x + buttonWidths[i], buttonTop + ButtonHeight));
        x += buttonWidths[i] + ButtonGap;
    }
}

void CMessageDialog::draw()
{
    Display* display = State->Connection;
    GC gc = State->Context;
    XFontStruct* font = State->Font;
    const s32 ascent = font ? font->ascent : 10;
    // Must stay the same formula as in layOut(), or the lines outgrow the space reserved for them.
    const s32 lineHeight = (font ? font->ascent + font->descent : 13) + LineGap;
    XClearWindow(display, Window);
    drawExclamation();
    XSetForeground(display, gc, Foreground);
    // XDrawString places the baseline, not the top, hence the added ascent.
    for (u32 i = 0; i < Lines.size(); ++i)
        XDrawString(display, Window, gc, TextLeft, Margin + s32(i) * lineHeight + ascent,
                    Lines[i].c_str(), s32(Lines[i].size()));
    for (u32 i = 0; i < Buttons.size(); ++i)
    {
        const core::recti& r = ButtonRects[i];
        XSetForeground(display, gc, ButtonFace);
        XFillRectangle(display, Window, gc, r.UpperLeftCorner.X, r.UpperLeftCorner.Y,
                       u32(r.getWidth()), u32(r.getHeight()));
        // XDrawRectangle covers one pixel more than the width and height it is given, so 87 draws
        // a frame around a button 88 wide.
        XSetForeground(display, gc, i == Focus ? FocusFrame : Foreground);
        XDrawRectangle(display, Window, gc, r.UpperLeftCorner.X, r.UpperLeftCorner.Y,
                       u32(r.getWidth() - 1), u32(r.getHeight() - 1));
        XSetForeground(display, gc, Foreground);
        const s32 x = r.UpperLeftCorner.X + (r.getWidth() - textWidth(font, Buttons[i])) / 2;
        // Centres the ascent only: with height 28 and ascent 10 the baseline lies (28 + 10) / 2 -
        // 1 = 18 below the button's top.
        const s32 y = r.UpperLeftCorner.Y + (r.getHeight() + ascent) / 2 - 1;
        XDrawString(display, Window, gc, x, y, Buttons[i].c_str(), s32(Buttons[i].size()));
    }
    XFlush(display);
}

void CMessageDialog::drawExclamation()
{
    Display* display = State->Connection;
    GC gc = State->Context;
    // A yellow warning triangle with a black bar and dot.
    XPoint corners[3] = {{short(Margin + IconSize / 2), short(Margin)},
                         {short(Margin + IconSize), short(Margin + IconSize)},
                         {short(Margin), short(Margin + IconSize)}};
    XSetForeground(display, gc, WarningYellow);
    XFillPolygon(display, Window, gc, corners, 3, Convex, CoordModeOrigin);
    XSetForeground(display, gc, Foreground);
    // With the icon from 16 to 48, the centre is 32, the bar spans 28 to 40 and the dot starts at
    // 42.
    const s32 centre = Margin + IconSize / 2;
    XFillRectangle(display, Window, gc, centre - 2, Margin + IconSize * 3 / 8, 4, IconSize * 3 / 8);
    XFillRectangle(display, Window, gc, centre - 2, Margin + IconSize * 13 / 16, 4, 3);
}

s32 CMessageDialog::buttonAt(s32 x, s32 y) const
{
    // Points in the margins and gaps match no rectangle and give -1.
    for (u32 i = 0; i < ButtonRects.size(); ++i)
        if (ButtonRects[i].isPointInside(core::vector2di(x, y)))
            return s32(i);
    return -1;
}

s32 CMessageDialog::handleEvent(void* any)
{
    XEvent& event = *static_cast<XEvent*>(any);
    const u32 count = Buttons.size();
    switch (event.type)
    {
    case Expose:
        // The count tells how many expose events still follow; drawing on the last one repaints
        // the whole window once.
        if (event.xexpose.count == 0)
            draw();
        return -1;
    // X refuses the focus to a window that is not viewable, so this waits for the map event
    // instead of happening in open().
    case MapNotify:
        // Without a window manager nobody else gives the new window the keyboard.
        XSetInputFocus(State->Connection, Window, RevertToParent, CurrentTime);
        return -1;
    case ClientMessage:
        return Atom(event.xclient.data.l[0]) == State->DeleteWindow ? s32(CancelButton) : -1;
    case ButtonPress:
        // Only remembered here; the answer comes on release, so sliding off the button before
        // letting go takes the click back.
        if (event.xbutton.button == Button1)
            Pressed = buttonAt(event.xbutton.x, event.xbutton.y);
        return -1;
    case ButtonRelease:
        if (event.xbutton.button != Button1)
            return -1;
        {
            const s32 released = buttonAt(event.xbutton.x, event.xbutton.y);
            const bool chosen = released >= 0 && released == Pressed;
            // Cleared whether or not the click counted, so a later release cannot pair with an old
            // press.
            Pressed = -1;
            return chosen ? released : -1;
        }
    case KeyPress:
    {
        // Index 0 gives the key without modifiers, so Shift+Tab can arrive as plain Tab and the
        // shift state is tested below.
        const KeySym key = XLookupKeysym(&event.xkey, 0);
        if (key == XK_Escape)
            return s32(CancelButton);
        if (key == XK_Return || key == XK_KP_Enter || key == XK_space)
            return s32(Focus);
        const bool back = key == XK_Left || key == XK_ISO_Left_Tab ||
                          (key == XK_Tab && (event.xkey.state & ShiftMask));
        if (count > 1 && (back || key == XK_Right || key == XK_Tab))
        {
            // Going back adds count - 1 because Focus is unsigned: with three buttons, back from 0
            // is (0 + 2) % 3 = 2. The test for more than one button also keeps the divisor from
            // being zero.
            Focus = (Focus + (back ? count - 1 : 1)) % count;
            draw();
        }
        return -1;
    }
    default:
        return -1;
    }
}

s32 CMessageDialog::poll()
{
    if (!State)
        return s32(CancelButton);
    // XPending does not block. The loop stops at the first answer and leaves later events in the
    // queue.
    while (XPending(State->Connection))
    {
        XEvent event;
        XNextEvent(State->Connection, &event);
        const s32 chosen = handleEvent(&event);
        if (chosen >= 0)
            return chosen;
    }
    return -1;
}

u32 CMessageDialog::run()
{
    if (!State)
        return CancelButton;
    // XNextEvent sleeps until an event arrives, so the loop uses no processor time while the user
    // decides.
    for (;;)
    {
        XEvent event;
        // A display that goes away ends the process through Xlib's I/O error handler, as
        // it does for the player's own window.
        XNextEvent(State->Connection, &event);
        const s32 chosen = handleEvent(&event);
        if (chosen >= 0)
            return u32(chosen);
    }
}

} // namespace platform
} // namespace irr
