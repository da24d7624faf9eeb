/*
 * Turns a published program into a desktop menu entry and its icon file. The constructor settles
 * the program's absolute path and the title; write then derives both file names from that path,
 * stores the icon first and asks text for an entry that names it. A failure comes back as a
 * message, with an empty string for success.
 */
#include "tools/qsdoc/CDesktopEntry.h"

#include "player/PlayerWindowIdentity.h"

#include <filesystem>
#include <fstream>

namespace qsdoc
{

namespace
{

//! A string value of the entry: no line breaks, backslashes doubled.
std::string entryString(const std::string& text)
{
    std::string out;
    for (const char c : text)
        if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    return out;
}

//! The program path as one quoted argument of Exec, escaped as the format asks.
std::string execArgument(const std::string& path)
{
    std::string quoted = "\"";
    for (const char c : path)
    {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c == '%' ? "%%" : std::string(1, c);
    }
    // There are two layers of escaping: /g/a$b becomes "/g/a\$b" as a quoted argument, then
    // entryString doubles the backslash to "/g/a\\$b". A reader undoes them in the opposite order.
    return entryString(quoted + "\"");
}

bool writeFile(const std::filesystem::path& path, const char* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, std::streamsize(size));
    return bool(out);
}

} // namespace

CDesktopEntry::CDesktopEntry(const std::string& application, const std::string& title)
    : Application(std::filesystem::absolute(application).lexically_normal().string()),
      Title(title.empty() ? std::filesystem::path(application).filename().string() : title)
{
}

std::string CDesktopEntry::text(const std::string& iconPath) const
{
    return "[Desktop Entry]\nType=Application\nName=" + entryString(Title) +
           "\nExec=" + execArgument(Application) + "\nIcon=" + entryString(iconPath) +
           "\nStartupWMClass=" + PlayerWindowClass + "\nTerminal=false\nCategories=Game;\n";
}

std::string CDesktopEntry::write(const std::string& folder, const std::vector<char>& iconPng) const
{
    std::error_code error;
    // A folder that can't be made shows up below, when the icon can't be written.
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path base =
        std::filesystem::absolute(folder) / std::filesystem::path(Application).filename();
    // Appending keeps dots in the name: game.x86 gives game.x86.png, not game.png.
    const std::filesystem::path icon = base.string() + ".png";
    if (!writeFile(icon, iconPng.data(), iconPng.size()))
        return "cannot write " + icon.string();
    const std::string entry = text(icon.string());
    const std::filesystem::path desktop = base.string() + ".desktop";
    if (!writeFile(desktop, entry.data(), entry.size()))
        return "cannot write " + desktop.string();
    return "";
}

} // namespace qsdoc
