#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! The mouse look of a camera behaviour: the cursor turns the camera either while the left
//! button drags it, or by how far it travels from the window centre, where it is put back
//! each frame.
class CTarnoMouseLook
{
public:
    //! Follows cursor moves and the left button; true when the event is used up: a move, a
    //! press starting a drag, or the release ending one (a plain click goes on to the click
    //! triggers). Other mouse events are not used.
    bool onMouseEvent(const SEvent::SMouseInput& mouse, gui::ICursorControl* cursorControl,
                      bool onlyWhileDragging);

    //! The cursor's travel since the last reading while dragging, or from the window centre
    //! (putting it back there); false when it has not moved or no drag is going on.
    bool readTravel(gui::ICursorControl* cursorControl, bool onlyWhileDragging,
                    core::vector2df& travel);

    //! Puts the cursor at the window centre and takes where it lands as the centre.
    void centre(gui::ICursorControl* cursorControl);

private:
    core::position2df Centre{0.5f, 0.5f};
    core::position2df Cursor{0.5f, 0.5f};
    core::position2df Drag{0.5f, 0.5f};
    bool LeftButtonDown = false;
};

} // namespace scene
} // namespace irr
