#pragma once

#include <irrlicht.h>

#include <cstdio>

namespace irr
{

//! The --log file: one UTF-8 line per console or engine message, flushed at once so
//! that nothing is lost when the player ends abruptly.
class CPlayerLog
{
public:
    //! Opens (truncates) the file; isOpen tells whether that worked.
    explicit CPlayerLog(const c8* path);
    ~CPlayerLog();
    CPlayerLog(const CPlayerLog&) = delete;
    CPlayerLog& operator=(const CPlayerLog&) = delete;

    //! Whether the file could be opened.
    bool isOpen() const { return File != nullptr; }

    //! Appends one line (a line break is added).
    void writeLine(const c8* text);

private:
    std::FILE* File;
};

} // namespace irr
