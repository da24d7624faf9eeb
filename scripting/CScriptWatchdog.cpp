/*
 * Times the outermost script run from a second thread, which polls atomics written by enter and
 * leave and requests an interrupt after the limit. The interrupt callback then asks takeExpiry
 * whether the expired run is still the current one.
 */
#include "scripting/CScriptWatchdog.h"

#include <js/Interrupt.h>

#include <chrono>

namespace irr
{
namespace
{

// How often the running script is looked at.
const std::chrono::milliseconds PollInterval(50);

s64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Thread is the last member, so everything watch reads is already initialised when it starts.
CScriptWatchdog::CScriptWatchdog(JSContext* context)
    : Context(context), Thread(&CScriptWatchdog::watch, this)
{
}

CScriptWatchdog::~CScriptWatchdog()
{
    {
        std::lock_guard<std::mutex> lock(Mutex);
        Stopping = true;
    }
    Wake.notify_one();
    Thread.join();
}

void CScriptWatchdog::enter()
{
    if (Depth++ > 0)
        return;
    // The start time is stored before Running, so the thread cannot pair a new run with an old
    // start.
    StartedMs = nowMs();
    ++RunId;
    Running = true;
}

void CScriptWatchdog::leave()
{
    if (Depth > 0 && --Depth == 0)
        Running = false;
}

bool CScriptWatchdog::takeExpiry()
{
    return Running && ExpiredRunId == RunId;
}

void CScriptWatchdog::watch()
{
    std::unique_lock<std::mutex> lock(Mutex);
    while (!Wake.wait_for(lock, PollInterval, [this] { return Stopping; }))
    {
        const u64 run = RunId;
        const u32 limit = LimitMs;
        if (!Running || limit == 0 || ExpiredRunId == run || nowMs() - StartedMs < s64(limit))
            continue;
        ExpiredRunId = run;
        JS_RequestInterruptCallback(Context);
    }
}

} // namespace irr
