/*
 * Tells drags from clicks and recentres the cursor, all in relative window coordinates.
 */
#include "behaviours/TarnoCursorMoves.h"

namespace irr
{
namespace scene
{

namespace
{
const f32 DragPixels = 2.f;
const f32 DragWindow = 600.f;
} // namespace

bool isCursorDrag(const core::position2df& from, const core::position2df& to)
{
    // A move of 0.01 counts as 6 pixels and passes; 0.003 gives 1.8 and fails.
    return core::abs_(from.X - to.X) * DragWindow > DragPixels &&
           core::abs_(from.Y - to.Y) * DragWindow > DragPixels;
}

core::position2df centreCursor(gui::ICursorControl* cursorControl)
{
    cursorControl->setPosition(0.5f, 0.5f);
    return cursorControl->getRelativePosition();
}

} // namespace scene
} // namespace irr
