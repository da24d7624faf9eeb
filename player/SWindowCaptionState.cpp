/*
 * Builds the caption by appending to the title: the loading text takes precedence over the console
 * hint, and while loading the frame rate is left out.
 */
#include "player/SWindowCaptionState.h"

namespace irr
{

core::stringc SWindowCaptionState::compose() const
{
    core::stringc caption;
    if (HasDocument)
        caption = Title;
    if (Loading)
        caption += "Quillstone Engine, Loading...";
    else if (ConsoleEnabled)
        caption += " - Testing. Press ESCAPE to close";
    if (HasDevice && HasDocument && !Loading && ShowFrameRate)
    {
        caption += " - FPS:";
        caption += core::stringc(FrameRate);
    }
    return caption;
}

} // namespace irr
