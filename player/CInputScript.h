#pragma once

#include <irrlicht.h>

#include <vector>

namespace irr
{

//! Timed mouse and key events replayed by the player (--input; the format is in
//! docs/input-events.md).
class CInputScript
{
public:
    //! Reads and parses a script file. Bad lines are skipped and reported in error; false
    //! only when the file cannot be read.
    bool load(const c8* path, core::stringc& error);

    //! Parses script text; bad lines are skipped and the first problem is put in error.
    void parse(const core::stringc& text, core::stringc& error);

    //! The event as one line of the file (without its newline) when the format holds it:
    //! key presses and releases, pointer moves, button presses and releases, wheel turns.
    static bool formatEvent(const SEvent& event, u32 timeMs, core::stringc& line);

    //! Posts, in order, every event not yet posted whose time is at most timeMs.
    void postDueEvents(IrrlichtDevice* device, u32 timeMs);

    //! Number of parsed events.
    u32 getEventCount() const { return u32(Events.size()); }

    //! The parsed event at index, and its time.
    const SEvent& getEvent(u32 index, u32& timeMs) const;

private:
    struct STimedEvent
    {
        u32 TimeMs;
        SEvent Event;
    };

    std::vector<STimedEvent> Events;
    u32 Next = 0;
};

} // namespace irr
