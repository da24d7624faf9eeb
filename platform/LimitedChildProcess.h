#pragma once

#include <irrlicht.h>

#include <functional>

namespace irr
{
namespace platform
{

//! How a job run in a child process ended.
enum ELimitedChildOutcome
{
    //! The job returned; its result is the exit status.
    ELCO_FINISHED,
    //! The job ran longer than its time and was killed.
    ELCO_TIMED_OUT,
    //! The job asked for more memory than it may use.
    ELCO_OUT_OF_MEMORY,
    //! The job died of a signal (a crash) or the child could not be started.
    ELCO_CRASHED
};

//! Runs job in a forked child process that may use at most memoryBytes of address space
//! and seconds of wall-clock time, so that a job that hangs or grows without end harms
//! nothing but the child. The child sees a copy of the caller's memory; nothing it does
//! comes back except its result (0 to 100) in status.
ELimitedChildOutcome runInLimitedChild(const std::function<int()>& job, u32 seconds,
                                       u64 memoryBytes, int& status);

} // namespace platform
} // namespace irr
