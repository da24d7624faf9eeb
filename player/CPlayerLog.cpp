/*
 * Writes lines through C stdio; when fopen fails, File stays null, and writing and closing do
 * nothing.
 */
#include "player/CPlayerLog.h"

namespace irr
{

CPlayerLog::CPlayerLog(const c8* path) : File(std::fopen(path, "w")) {}

CPlayerLog::~CPlayerLog()
{
    if (File)
        std::fclose(File);
}

void CPlayerLog::writeLine(const c8* text)
{
    if (!File)
        return;
    std::fputs(text ? text : "", File);
    std::fputc('\n', File);
    std::fflush(File);
}

} // namespace irr
