/*
 * Draws a single frame, begun and ended here, that shows the settings' loading text once its
 * placeholders are cut out and its bytes are decoded to wide characters.
 */
#include "player/LoadingScreen.h"

#include "platform/Utf8.h"

namespace irr
{

core::stringw getLoadingScreenText(const core::stringc& loadingText)
{
    static const c8 placeholder[] = "$PROGRESS$";
    const u32 placeholderLength = sizeof(placeholder) - 1;
    core::stringc text = loadingText;
    // The next search starts at the cut, where the remaining text now begins:
    // "a$PROGRESS$$PROGRESS$b" is cut at 1 twice and leaves "ab".
    for (s32 at = text.find(placeholder); at >= 0; at = text.find(placeholder, at))
        text = text.subString(0, at) + text.subString(at + placeholderLength, text.size());
    return platform::decodeUtf8(text.c_str());
}

void drawLoadingScreen(IrrlichtDevice* device, const SPlayerSettings& settings)
{
    video::IVideoDriver* driver = device->getVideoDriver();
    driver->beginScene(true, true, video::SColor(settings.LoadingClearColour));
    const core::dimension2du screen = driver->getScreenSize();
    gui::IGUIFont* font = device->getGUIEnvironment()->getBuiltInFont();
    if (font)
        font->draw(getLoadingScreenText(settings.LoadingText),
                   core::recti(0, 0, s32(screen.Width), s32(screen.Height)),
                   video::SColor(0xFFFFFFFF), true, true);
    driver->endScene();
}

} // namespace irr
