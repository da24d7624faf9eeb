/*
 * Translates between key codes and key names through two parallel arrays: the code at an index of
 * KeyCodes belongs to the name at the same index of TarnoKeyNames. Both look-ups scan from the
 * start and stop at the null that ends the names, so that null bounds the code array as well.
 * Index 14, for example, pairs code 65 with "A".
 */
#include "engine/TarnoKeyNames.h"

#include <cstring>

namespace irr
{
namespace scene
{

namespace
{

// Key codes in the order of TarnoKeyNames: mouse buttons, named keys, letters, digits.
const s32 KeyCodes[] = {1,  2,  27, 13, 9,  16, 17, 32, 37, 38, 39, 40, 46, 93, 65, 66, 67,
                        68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84,
                        85, 86, 87, 88, 89, 90, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57};

} // namespace

// A new name goes in before the closing nullptr, and its code at the same index of KeyCodes.
const c8* const TarnoKeyNames[] = {"Left Mouse Button",
                                   "Right Mouse Button",
                                   "Escape",
                                   "Enter",
                                   "Tab",
                                   "Shift",
                                   "Control",
                                   "Space",
                                   "Left",
                                   "Up",
                                   "Right",
                                   "Down",
                                   "Delete",
                                   "App Menu Key",
                                   "A",
                                   "B",
                                   "C",
                                   "D",
                                   "E",
                                   "F",
                                   "G",
                                   "H",
                                   "I",
                                   "J",
                                   "K",
                                   "L",
                                   "M",
                                   "N",
                                   "O",
                                   "P",
                                   "Q",
                                   "R",
                                   "S",
                                   "T",
                                   "U",
                                   "V",
                                   "W",
                                   "X",
                                   "Y",
                                   "Z",
                                   "0",
                                   "1",
                                   "2",
                                   "3",
                                   "4",
                                   "5",
                                   "6",
                                   "7",
                                   "8",
                                   "9",
                                   nullptr};

// The + 1 stands for the closing nullptr: 50 codes against 51 pointers. Only the lengths are
// compared, so two entries swapped in one array alone would still compile.
static_assert(sizeof(KeyCodes) / sizeof(KeyCodes[0]) + 1 ==
                  sizeof(TarnoKeyNames) / sizeof(TarnoKeyNames[0]),
              "one code per key name");

const c8* getTarnoKeyName(s32 keyCode)
{
    for (size_t i = 0; TarnoKeyNames[i]; ++i)
        if (KeyCodes[i] == keyCode)
            return TarnoKeyNames[i];
    // Codes outside the table, UnknownKeyCode (255) among them, end here; the result is never
    // null.
    return "";
}

s32 getTarnoKeyCode(const c8* name)
{
    // strcmp must not be given null, so a null name skips the search. Case counts: "escape" does
    // not find "Escape".
    if (name)
        for (size_t i = 0; TarnoKeyNames[i]; ++i)
            if (std::strcmp(TarnoKeyNames[i], name) == 0)
                return KeyCodes[i];
    return UnknownKeyCode;
}

} // namespace scene
} // namespace irr
