#pragma once

#include <irrlicht.h>

#include <cstdio>

namespace irr
{

//! Writes the mouse and key events of a run as an input event file (--record), which
//! --input replays: a bug a user meets can be played again exactly. Each line is written
//! out at once, so a run that ends abruptly keeps what came before.
class CInputRecorder
{
public:
    ~CInputRecorder();

    //! Opens (and empties) the file; false when it cannot be written.
    bool open(const c8* path);

    //! Writes the event when it is a mouse or key event the file format holds; false when
    //! the line could not be written.
    bool record(const SEvent& event, u32 timeMs);

private:
    std::FILE* File = nullptr;
};

} // namespace irr
