/*
 * Turns input events into text lines through CInputScript::formatEvent and writes them to a file
 * held open until destruction.
 */
#include "player/CInputRecorder.h"

#include "player/CInputScript.h"

namespace irr
{

CInputRecorder::~CInputRecorder()
{
    if (File)
        std::fclose(File);
}

bool CInputRecorder::open(const c8* path)
{
    File = std::fopen(path, "w");
    return File && std::fputs("# Recorded by quillstone-player --record; replay with --input\n",
                              File) >= 0;
}

bool CInputRecorder::record(const SEvent& event, u32 timeMs)
{
    core::stringc line;
    // Without a file, or for an event with no text form, skipping counts as success.
    if (!File || !CInputScript::formatEvent(event, timeMs, line))
        return true;
    line += "\n";
    return std::fputs(line.c_str(), File) >= 0 && std::fflush(File) == 0;
}

} // namespace irr
