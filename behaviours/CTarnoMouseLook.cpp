/*
 * Turns cursor positions into camera travel. onMouseEvent tracks the cursor and left button, while
 * readTravel measures the distance from a reference point: Drag while dragging, Centre otherwise.
 * Both need a non-null cursorControl.
 */
#include "behaviours/CTarnoMouseLook.h"

namespace irr
{
namespace scene
{

namespace
{

const f32 DragPixels = 2.f;
const f32 DragWindow = 600.f;

//! True when a button released at to after being pressed at from (relative positions)
//! ended a drag: more than two pixels of a 600-pixel window on both axes.
bool isCursorDrag(const core::position2df& from, const core::position2df& to)
{
    // Positions are fractions of the window: 0.005 on both axes gives 3 and counts, 0.003 gives
    // 1.8 and does not.
    return core::abs_(from.X - to.X) * DragWindow > DragPixels &&
           core::abs_(from.Y - to.Y) * DragWindow > DragPixels;
}

} // namespace

bool CTarnoMouseLook::onMouseEvent(const SEvent::SMouseInput& mouse,
                                   gui::ICursorControl* cursorControl, bool onlyWhileDragging)
{
    switch (mouse.Event)
    {
    case EMIE_MOUSE_MOVED:
        Cursor = cursorControl->getRelativePosition();
        return true;
    case EMIE_LMOUSE_PRESSED_DOWN:
    {
        const bool wasUp = !LeftButtonDown;
        Drag = cursorControl->getRelativePosition();
        LeftButtonDown = true;
        return wasUp && onlyWhileDragging;
    }
    case EMIE_LMOUSE_LEFT_UP:
    {
        const bool wasDown = LeftButtonDown;
        LeftButtonDown = false;
        return wasDown && onlyWhileDragging && isCursorDrag(Drag, Cursor);
    }
    default:
        return false;
    }
}

bool CTarnoMouseLook::readTravel(gui::ICursorControl* cursorControl, bool onlyWhileDragging,
                                 core::vector2df& travel)
{
    const core::position2df cursor = cursorControl->getRelativePosition();
    Cursor = cursor;
    if (onlyWhileDragging)
    {
        if (!LeftButtonDown)
            return false;
        // Travel is old minus new, so moving right from 0.5 to 0.6 gives about -0.1.
        travel.set(Drag.X - cursor.X, Drag.Y - cursor.Y);
        // Moving the reference point keeps the next call from counting this travel again.
        Drag = cursor;
        return true;
    }
    if (cursor == Centre)
        return false;
    travel.set(0.5f - cursor.X, 0.5f - cursor.Y);
    centre(cursorControl);
    return true;
}

void CTarnoMouseLook::centre(gui::ICursorControl* cursorControl)
{
    cursorControl->setPosition(0.5f, 0.5f);
    // Read back because whole pixels may put the cursor slightly off 0.5; comparing with the real
    // landing point keeps a resting cursor from reading as movement.
    Centre = Cursor = cursorControl->getRelativePosition();
}

} // namespace scene
} // namespace irr
