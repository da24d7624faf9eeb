/*
 * Gives scripts sound playback, a working directory, whole-file reading and writing, and commands.
 * The natives return 0, so a script gets a value only where one is set on the engine, as the
 * file-reading and platform natives do. Text read from disk is collected in full, matched against
 * the byte-order marks and, if one fits, decoded unit by unit to UTF-8 before it becomes the
 * return value.
 */
#include "scripting/ScriptFileNatives.h"

#include "engine/ISoundEngine.h"
#include "platform/Utf8.h"
#include "scripting/CSceneNodeNativeCall.h"
#include "scripting/CSpidermonkeyScriptEngine.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace irr
{
namespace
{

// Stored scripts were written for a player that answered "windows"; they get the same
// answer, and with it the same key codes and natives they were tested with.
const c8* const PlatformName = "windows";

const u32 ReplacementCharacter = 0xFFFD;

// The marks can contain zero bytes, so Length, not a terminator, tells where one ends. UnitSize is
// the width in bytes of one code unit.
struct SByteOrderMark
{
    const c8* Bytes;
    u32 Length;
    u32 UnitSize;
    bool BigEndian;
};

// UTF-32 first: its little-endian mark begins with UTF-16's.
const SByteOrderMark ByteOrderMarks[] = {
    {"\xFF\xFE\x00\x00", 4, 4, false},
    {"\x00\x00\xFE\xFF", 4, 4, true},
    {"\xFF\xFE", 2, 2, false},
    {"\xFE\xFF", 2, 2, true},
};

// The caller makes sure UnitSize bytes exist at that position. Big-endian bytes 20 AC give 0x20 <<
// 8 | 0xAC = 0x20AC; the same bytes in little-endian order give 0xAC20.
u32 readUnit(const std::string& bytes, size_t at, const SByteOrderMark& mark)
{
    u32 unit = 0;
    for (u32 i = 0; i < mark.UnitSize; ++i)
    {
        // Without the u8 cast a byte above 0x7F could be sign-extended and set all the higher bits
        // of the unit.
        const u32 byte = u8(bytes[at + i]);
        unit |= mark.BigEndian ? byte << (8 * (mark.UnitSize - 1 - i)) : byte << (8 * i);
    }
    return unit;
}

//! The characters after the mark, up to the first zero one; surrogate pairs joined, other
//! surrogates and values beyond Unicode replaced.
core::stringc decodeUnits(const std::string& bytes, const SByteOrderMark& mark)
{
    std::wstring text;
    // Leftover bytes too few for a whole unit are dropped.
    for (size_t at = mark.Length; at + mark.UnitSize <= bytes.size(); at += mark.UnitSize)
    {
        u32 character = readUnit(bytes, at, mark);
        if (character == 0)
            break;
        const bool highSurrogate = character >= 0xD800 && character < 0xDC00;
        // The size check keeps the second read inside the data. A unit that is no low surrogate is
        // not consumed, so the next round decodes it by itself.
        if (mark.UnitSize == 2 && highSurrogate && at + 4 <= bytes.size())
        {
            const u32 low = readUnit(bytes, at + 2, mark);
            if (low >= 0xDC00 && low < 0xE000)
            {
                // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step
                // of 2 skips the low half, as the loop only advances past the high one.
                character = 0x10000 + ((character - 0xD800) << 10) + (low - 0xDC00);
                at += 2;
            }
        }
        if ((character >= 0xD800 && character < 0xE000) || character > 0x10FFFF)
            character = ReplacementCharacter;
        text += wchar_t(character);
    }
    return platform::encodeUtf8(text.c_str());
}

} // namespace

// The table order decides when two marks fit. Data shorter than a mark compares unequal, so empty
// input falls through to the plain copy.
core::stringc decodeScriptFileText(const std::string& bytes)
{
    for (const SByteOrderMark& mark : ByteOrderMarks)
        if (bytes.compare(0, mark.Length, mark.Bytes, mark.Length) == 0)
            return decodeUnits(bytes, mark);
    return core::stringc(bytes.c_str());
}

namespace natives
{

s32 qstPlaySound(IScriptEngine* engine)
{
    CSceneNodeNativeCall call(engine);
    if (call.getCount() != 1)
    {
        call.log("Could not play sound, wrong amount of parameters");
        return 0;
    }
    // The sound engine is not part of IScriptEngine, hence the cast; with another engine type or
    // no sound engine the call does nothing.
    auto* own = dynamic_cast<CSpidermonkeyScriptEngine*>(engine);
    if (sound::ISoundEngine* sounds = own ? own->getSoundEngine() : nullptr)
        sounds->play2D(call.getString(0).c_str(), false, false, false);
    return 0;
}

s32 qstSetWorkingDirectory(IScriptEngine* engine)
{
    CSceneNodeNativeCall call(engine);
    IrrlichtDevice* device = engine->getDevice();
    if (call.hasCount(1, "set working directory") && device)
    {
        const core::stringc path = call.getString(0);
        if (device->getFileSystem()->changeWorkingDirectoryTo(path.c_str()))
            call.log("Set working directory to", path.c_str());
        else
            call.log("Could not set working directory to", path.c_str());
    }
    return 0;
}

s32 qstCleanMemory(IScriptEngine*)
{
    // The collector runs on its own threshold.
    return 0;
}

s32 qstWriteFileContent(IScriptEngine* engine)
{
    CSceneNodeNativeCall call(engine);
    if (!call.hasCount(2, "write file content"))
        return 0;
    const core::stringc name = call.getString(0);
    // Binary mode writes line ends unchanged, and an existing file is emptied at this point.
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (!file)
    {
        call.log("Could not open file for writing file content.", name.c_str());
        return 0;
    }
    const core::stringc text = call.getString(1);
    const bool written = std::fwrite(text.c_str(), 1, text.size(), file) == text.size();
    // Closing comes first in the condition so that it happens even after a short write; buffered
    // data may also fail to reach the disk only here.
    if (std::fclose(file) != 0 || !written)
        call.log("Could not write file content.", name.c_str());
    return 0;
}

s32 qstReadFileContent(IScriptEngine* engine)
{
    CSceneNodeNativeCall call(engine);
    if (!call.hasCount(1, "read file content"))
        return 0;
    std::FILE* file = std::fopen(call.getString(0).c_str(), "rb");
    if (!file)
        return 0;
    std::string bytes;
    c8 block[4096];
    size_t read;
    while ((read = std::fread(block, 1, sizeof(block), file)) > 0)
        bytes.append(block, read);
    std::fclose(file);
    // An unopened or empty file sets no return value.
    if (!bytes.empty())
        engine->setReturnString(decodeScriptFileText(bytes).c_str());
    return 0;
}

s32 qstGetPlatform(IScriptEngine* engine)
{
    engine->setReturnString(PlatformName);
    return 0;
}

s32 system(IScriptEngine* engine)
{
    CSceneNodeNativeCall call(engine);
    // Only -1 is reported; the command's own exit status is ignored. The std:: is needed because
    // the plain name finds this native.
    if (call.hasCount(1, "call system()") && std::system(call.getString(0).c_str()) == -1)
        call.log("Could not start the command interpreter for", call.getString(0).c_str());
    return 0;
}

} // namespace natives

} // namespace irr
