#pragma once

#include <irrlicht.h>

namespace irr
{

//! The debug-mode text console: a list box in a window corner that keeps the newest lines,
//! hidden until the first one is printed.
class CDebugConsole
{
public:
    //! Most items kept; older ones are removed first.
    static constexpr u32 MaxItems = 31;
    //! How many of the newest items a line that must not repeat is compared with.
    static constexpr u32 RepeatWindow = 10;

    //! Creates the list box in the top-right corner, or in the left eye's half when the
    //! head-mounted display is active.
    CDebugConsole(gui::IGUIEnvironment* environment, const core::dimension2du& windowSize,
                  bool headMountedDisplay);
    ~CDebugConsole();
    CDebugConsole(const CDebugConsole&) = delete;
    CDebugConsole& operator=(const CDebugConsole&) = delete;

    //! The console's rectangle for that window.
    static core::recti placement(const core::dimension2du& windowSize, bool headMountedDisplay);

    //! Appends a line and shows the console; without repeatsAllowed a line equal to one of
    //! the newest ones is dropped.
    void print(const wchar_t* text, bool repeatsAllowed);

    //! The list box.
    gui::IGUIListBox* getListBox() const { return ListBox; }

private:
    bool isRecent(const wchar_t* text) const;

    gui::IGUIListBox* ListBox;
};

} // namespace irr
