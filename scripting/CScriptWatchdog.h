#pragma once

#include <irrlicht.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

struct JSContext;

namespace irr
{

//! Stops a script that runs too long without returning (an endless loop would otherwise
//! freeze the player): a thread of its own looks at the running script a few times a second
//! and asks the context for an interrupt once it has passed the limit; the interrupt then
//! ends that script. Starting and ending a run costs the main thread no system call.
class CScriptWatchdog
{
public:
    //! Default limit for one script run, in milliseconds.
    static const u32 DefaultLimitMs = 10000;

    explicit CScriptWatchdog(JSContext* context);
    ~CScriptWatchdog();
    CScriptWatchdog(const CScriptWatchdog&) = delete;
    CScriptWatchdog& operator=(const CScriptWatchdog&) = delete;

    //! Replaces the limit (0: no limit).
    void setLimit(u32 limitMs) { LimitMs = limitMs; }
    u32 getLimit() const { return LimitMs; }

    //! A script run starts; runs nest (natives run scripts), only the outermost is timed.
    void enter();
    //! The script run that started last has returned.
    void leave();

    //! For the interrupt callback: whether the running script passed the limit.
    bool takeExpiry();

private:
    void watch();

    JSContext* Context;
    std::atomic<u32> LimitMs{DefaultLimitMs};
    //! Nesting of runs; main thread only.
    u32 Depth = 0;
    //! Counts outermost runs, so that an expiry never reaches a run that started later.
    std::atomic<u64> RunId{0};
    std::atomic<bool> Running{false};
    std::atomic<s64> StartedMs{0};
    std::atomic<u64> ExpiredRunId{0};
    std::mutex Mutex;
    std::condition_variable Wake;
    bool Stopping = false;
    std::thread Thread;
};

} // namespace irr
