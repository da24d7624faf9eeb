/*
 * Keeps the newest debug messages in a list box that belongs to the GUI environment. A line passes
 * through print, which turns away null text and, on request, recent repeats, then makes room,
 * appends the line and selects it.
 */
#include "player/CDebugConsole.h"

namespace irr
{

CDebugConsole::CDebugConsole(gui::IGUIEnvironment* environment,
                             const core::dimension2du& windowSize, bool headMountedDisplay)
{
    ListBox = environment->addListBox(placement(windowSize, headMountedDisplay), nullptr, -1, true);
    ListBox->grab();
    ListBox->addItem(L"Quillstone Debug Console");
    ListBox->setVisible(false);
    ListBox->setAutoScrollEnabled(true);
}

CDebugConsole::~CDebugConsole()
{
    ListBox->drop();
}

core::recti CDebugConsole::placement(const core::dimension2du& windowSize, bool headMountedDisplay)
{
    const s32 windowWidth = s32(windowSize.Width);
    const s32 windowHeight = s32(windowSize.Height);
    const s32 width = core::min_(windowWidth, 400);
    const s32 height = core::min_(windowHeight, 100);
    // A 1280 by 720 window gives (880, 0) to (1280, 100); the head-mounted shift then moves that
    // to (240, 180) to (640, 280).
    core::recti rectangle(windowWidth - width, 0, windowWidth, height);
    if (headMountedDisplay)
        rectangle += core::position2di(-windowWidth / 2, windowHeight / 4);
    return rectangle;
}

bool CDebugConsole::isRecent(const wchar_t* text) const
{
    const u32 count = ListBox->getItemCount();
    for (u32 i = count > RepeatWindow ? count - RepeatWindow : 0; i < count; ++i)
        if (core::stringw(ListBox->getListItem(i)) == text)
            return true;
    return false;
}

void CDebugConsole::print(const wchar_t* text, bool repeatsAllowed)
{
    if (!text || (!repeatsAllowed && isRecent(text)))
        return;
    // The title added by the constructor counts as an item, so it is the first to go.
    if (ListBox->getItemCount() >= MaxItems)
        ListBox->removeItem(0);
    ListBox->addItem(text);
    ListBox->setSelected(s32(ListBox->getItemCount()) - 1);
    ListBox->setVisible(true);
}

} // namespace irr
