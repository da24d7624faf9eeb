/*
 * Converts between input events and lines of text, and replays the parsed events against a clock.
 * A line holds a time, a kind and the kind's arguments; parse appends each good line to Events,
 * and postDueEvents walks that list with Next, which only moves forward. formatEvent writes the
 * same words that parse reads, so the name tables are shared by both directions. Because posting
 * stops at the first event that is not yet due, parse keeps Events sorted by time.
 */
#include "player/CInputScript.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace irr
{
namespace
{

struct SKeyName
{
    const c8* Name;
    EKEY_CODE Key;
};

const SKeyName KeyNames[] = {
    {"escape", KEY_ESCAPE},   {"return", KEY_RETURN}, {"space", KEY_SPACE},
    {"tab", KEY_TAB},         {"back", KEY_BACK},     {"shift", KEY_SHIFT},
    {"control", KEY_CONTROL}, {"left", KEY_LEFT},     {"right", KEY_RIGHT},
    {"up", KEY_UP},           {"down", KEY_DOWN},     {"delete", KEY_DELETE}};

//! A key by name (see KeyNames), single letter or digit, F1 to F12, or decimal code.
bool parseKey(const std::string& name, EKEY_CODE& key, wchar_t& character)
{
    character = 0;
    // Tested before decimal codes, so "5" is the digit key and not key code 5. The engine's codes
    // for letters and digits are their upper-case ASCII values: "a" gives code 65 and the
    // character 'a'.
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
    {
        const c8 upper = c8(std::toupper(static_cast<unsigned char>(name[0])));
        key = EKEY_CODE(upper);
        character = wchar_t(std::tolower(static_cast<unsigned char>(name[0])));
        return true;
    }
    for (const SKeyName& entry : KeyNames)
        if (name == entry.Name)
        {
            key = entry.Key;
            if (key == KEY_SPACE)
                character = L' ';
            return true;
        }
    if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f'))
    {
        const int number = std::atoi(name.c_str() + 1);
        if (number >= 1 && number <= 12)
        {
            // The function key codes are consecutive: "F5" gives KEY_F1 + 4, which is KEY_F5.
            key = EKEY_CODE(KEY_F1 + number - 1);
            return true;
        }
    }
    c8* end = nullptr;
    const long code = std::strtol(name.c_str(), &end, 10);
    // The end pointer must reach the terminator, so "13x" is refused, and the range check keeps
    // the code inside the engine's key table.
    if (!name.empty() && *end == 0 && code > 0 && code < KEY_KEY_CODES_COUNT)
    {
        key = EKEY_CODE(code);
        return true;
    }
    return false;
}

//! The name parseKey reads back as key.
std::string keyName(EKEY_CODE key)
{
    if ((key >= KEY_KEY_0 && key <= KEY_KEY_9) || (key >= KEY_KEY_A && key <= KEY_KEY_Z))
        return std::string(1, c8(std::tolower(key)));
    for (const SKeyName& entry : KeyNames)
        if (key == entry.Key)
            return entry.Name;
    if (key >= KEY_F1 && key <= KEY_F12)
        return "F" + std::to_string(key - KEY_F1 + 1);
    // Keys without a name are written as their decimal code, which parseKey tries last.
    return std::to_string(key);
}

// Mouse buttons in the order of the engine's press and release events.
const c8* const ButtonNames[] = {"left", "right", "middle"};

bool parseButton(const std::string& name, s32& button)
{
    for (s32 i = 0; i < 3; ++i)
        if (name == ButtonNames[i])
        {
            button = i;
            return true;
        }
    return false;
}

//! The mouse event's words after the time, or false for events the format does not hold
//! (the engine's own double and triple clicks).
bool formatMouse(const SEvent::SMouseInput& mouse, std::ostringstream& out)
{
    // Relies on the enumeration's order: left, right and middle presses, then the three releases
    // in the same order, then move and wheel. A right release is one past EMIE_LMOUSE_LEFT_UP, so
    // index 1 gives "right".
    if (mouse.Event <= EMIE_MMOUSE_PRESSED_DOWN)
        out << "mouse-down " << ButtonNames[mouse.Event - EMIE_LMOUSE_PRESSED_DOWN];
    else if (mouse.Event <= EMIE_MMOUSE_LEFT_UP)
        out << "mouse-up " << ButtonNames[mouse.Event - EMIE_LMOUSE_LEFT_UP];
    else if (mouse.Event == EMIE_MOUSE_MOVED)
        out << "mouse-move";
    else if (mouse.Event == EMIE_MOUSE_WHEEL)
        out << "wheel " << mouse.Wheel;
    else
        return false;
    out << ' ' << mouse.X << ' ' << mouse.Y;
    return true;
}

} // namespace

bool CInputScript::load(const c8* path, core::stringc& error)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
    {
        error = core::stringc("Input: could not open ") + path;
        return false;
    }
    std::string text;
    c8 chunk[4096];
    size_t count;
    while ((count = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        text.append(chunk, count);
    std::fclose(file);
    // Bad lines do not make load fail; the caller has to look at error as well as the result.
    parse(text.c_str(), error);
    return true;
}

void CInputScript::parse(const core::stringc& text, core::stringc& error)
{
    std::istringstream lines(text.c_str());
    std::string line;
    u32 lineNumber = 0;
    // Buttons held so far in this text. Each mouse event carries them, so a move between a press
    // and its release is seen as a drag.
    u32 buttonStates = 0;
    while (std::getline(lines, line))
    {
        ++lineNumber;
        const size_t comment = line.find('#');
        if (comment != std::string::npos)
            line.erase(comment);
        std::istringstream fields(line);
        std::string kind;
        // Wider than the stored 32 bits, so that an oversized time can be read and clamped:
        // 5000000000 becomes 4294967295.
        long long time = -1;
        // A line left blank once its comment is cut off also ends here, but without an error.
        if (!(fields >> time))
        {
            if (line.find_first_not_of(" \t\r") != std::string::npos && error.empty())
                error = core::stringc("Input: line ") + core::stringc(lineNumber) +
                        ": expected a time in milliseconds";
            continue;
        }
        fields >> kind;
        STimedEvent timed;
        timed.TimeMs = u32(std::max(0ll, std::min(time, 0xFFFFFFFFll)));
        SEvent& event = timed.Event;
        // Fields the text does not describe, such as the shift and control states, are thus zero.
        std::memset(&event, 0, sizeof(event));
        // Times may not go backwards: the events are posted in file order.
        bool valid = time >= 0 && (Events.empty() || timed.TimeMs >= Events.back().TimeMs);
        if (kind == "key-down" || kind == "key-up")
        {
            std::string name;
            event.EventType = EET_KEY_INPUT_EVENT;
            event.KeyInput.PressedDown = kind == "key-down";
            valid = valid && (fields >> name) &&
                    parseKey(name, event.KeyInput.Key, event.KeyInput.Char);
        }
        else if (kind == "mouse-move" || kind == "mouse-down" || kind == "mouse-up" ||
                 kind == "wheel")
        {
            event.EventType = EET_MOUSE_INPUT_EVENT;
            SEvent::SMouseInput& mouse = event.MouseInput;
            s32 button = 0;
            if (kind == "mouse-down" || kind == "mouse-up")
            {
                std::string name;
                valid = valid && (fields >> name) && parseButton(name, button);
                const bool down = kind == "mouse-down";
                mouse.Event = EMOUSE_INPUT_EVENT(
                    (down ? EMIE_LMOUSE_PRESSED_DOWN : EMIE_LMOUSE_LEFT_UP) + button);
                // An unknown button name must not change the mask. With left held, pressing right
                // gives left and right together, and releasing left then leaves right alone.
                if (valid)
                {
                    static const u32 masks[] = {EMBSM_LEFT, EMBSM_RIGHT, EMBSM_MIDDLE};
                    buttonStates =
                        down ? (buttonStates | masks[button]) : (buttonStates & ~masks[button]);
                }
            }
            else if (kind == "wheel")
            {
                mouse.Event = EMIE_MOUSE_WHEEL;
                valid = valid && (fields >> mouse.Wheel);
            }
            else
                mouse.Event = EMIE_MOUSE_MOVED;
            valid = valid && (fields >> mouse.X >> mouse.Y);
            mouse.ButtonStates = buttonStates;
        }
        else
            valid = false;
        std::string rest;
        // A surplus word makes the whole line invalid, so a mistyped line is reported instead of
        // being half understood.
        if (valid && (fields >> rest))
            valid = false;
        if (!valid)
        {
            // Only the first problem is kept; text already in error when parse is called also
            // stays.
            if (error.empty())
                error = core::stringc("Input: line ") + core::stringc(lineNumber) +
                        ": not an event: " + line.c_str();
            continue;
        }
        Events.push_back(timed);
    }
}

bool CInputScript::formatEvent(const SEvent& event, u32 timeMs, core::stringc& line)
{
    std::ostringstream out;
    out << timeMs << ' ';
    if (event.EventType == EET_KEY_INPUT_EVENT)
    {
        // Keys without a code cannot be read back.
        const EKEY_CODE key = event.KeyInput.Key;
        if (key <= 0 || key >= KEY_KEY_CODES_COUNT)
            return false;
        out << (event.KeyInput.PressedDown ? "key-down " : "key-up ") << keyName(key);
    }
    else if (event.EventType != EET_MOUSE_INPUT_EVENT || !formatMouse(event.MouseInput, out))
        return false;
    // Assigned only on success, so the caller's line is unchanged when the result is false.
    line = out.str().c_str();
    return true;
}

void CInputScript::postDueEvents(IrrlichtDevice* device, u32 timeMs)
{
    // Next survives between calls, so an event is posted once. With events at 0, 16, 16 and 40, a
    // call at 20 posts three and leaves Next at 3; a late call catches up on everything due.
    for (; Next < Events.size() && Events[Next].TimeMs <= timeMs; ++Next)
    {
        const SEvent& event = Events[Next].Event;
        // The pointer goes there too, so what reads the cursor (hover effects) follows.
        if (event.EventType == EET_MOUSE_INPUT_EVENT && device->getCursorControl())
            device->getCursorControl()->setPosition(event.MouseInput.X, event.MouseInput.Y);
        device->postEventFromUser(event);
    }
}

// The index is not checked; it must be below getEventCount.
const SEvent& CInputScript::getEvent(u32 index, u32& timeMs) const
{
    timeMs = Events[index].TimeMs;
    return Events[index].Event;
}

} // namespace irr
