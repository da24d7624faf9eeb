#include "platform/LimitedChildProcess.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <csignal>
#include <new>
#include <thread>

namespace irr
{
namespace platform
{
namespace
{

//! Exit status of a child whose allocation failed.
const int OutOfMemoryStatus = 125;

[[noreturn]] void exitOutOfMemory()
{
    _exit(OutOfMemoryStatus);
}

} // namespace

ELimitedChildOutcome runInLimitedChild(const std::function<int()>& job, u32 seconds,
                                       u64 memoryBytes, int& status)
{
    status = -1;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return ELCO_CRASHED;
    if (child == 0)
    {
        const rlimit memory = {rlim_t(memoryBytes), rlim_t(memoryBytes)};
        setrlimit(RLIMIT_AS, &memory);
        std::set_new_handler(exitOutOfMemory);
        const int result = job();
        std::fflush(nullptr);
        _exit(result);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int raw = 0;
    pid_t done = 0;
    while ((done = waitpid(child, &raw, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (done == 0)
    {
        kill(child, SIGKILL);
        waitpid(child, &raw, 0);
        return ELCO_TIMED_OUT;
    }
    if (done < 0 || !WIFEXITED(raw))
        return ELCO_CRASHED;
    status = WEXITSTATUS(raw);
    return status == OutOfMemoryStatus ? ELCO_OUT_OF_MEMORY : ELCO_FINISHED;
}

} // namespace platform
} // namespace irr
