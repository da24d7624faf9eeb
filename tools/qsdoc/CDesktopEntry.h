#pragma once

#include <string>
#include <vector>

namespace qsdoc
{

//! A freedesktop.org menu entry for a published application: DIR/NAME.desktop and its
//! icon DIR/NAME.png, where NAME is the application's file name. The entry starts the
//! application by its absolute path and names the window class the player gives its
//! window, so that docks group the window under the entry.
class CDesktopEntry
{
public:
    //! application: the published program; title: the name menus show.
    CDesktopEntry(const std::string& application, const std::string& title);

    //! Writes both files into folder (made when missing); "" on success, else why not.
    std::string write(const std::string& folder, const std::vector<char>& iconPng) const;

    //! The entry's text.
    std::string text(const std::string& iconPath) const;

private:
    std::string Application;
    std::string Title;
};

} // namespace qsdoc
