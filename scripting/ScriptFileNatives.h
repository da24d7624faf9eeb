#pragma once

#include <irrlicht.h>

#include <string>

namespace irr
{
class IScriptEngine;

//! Natives that read and write files on disk, play sounds, run commands and describe the
//! platform.
namespace natives
{
s32 qstPlaySound(IScriptEngine* engine);
s32 qstSetWorkingDirectory(IScriptEngine* engine);
s32 qstCleanMemory(IScriptEngine* engine);
s32 qstWriteFileContent(IScriptEngine* engine);
s32 qstReadFileContent(IScriptEngine* engine);
s32 qstGetPlatform(IScriptEngine* engine);
s32 system(IScriptEngine* engine);
} // namespace natives

//! A file's text as scripts get it: text with a UTF-32 or UTF-16 byte-order mark decoded
//! to UTF-8, other files byte for byte; either ends before the first zero character.
core::stringc decodeScriptFileText(const std::string& bytes);

} // namespace irr
