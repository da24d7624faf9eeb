/*
 * Forks a child that limits its own memory, runs the job and exits with the job's result, while
 * the parent polls until the child ends or the deadline passes. Running out of memory in the child
 * becomes a reserved exit status, which the parent maps back to an outcome. Under AddressSanitizer
 * allocation hooks count the heap; otherwise the kernel limits the address space.
 */
#include "platform/LimitedChildProcess.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QS_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QS_ADDRESS_SANITIZER 1
#endif
#if QS_ADDRESS_SANITIZER
#include <sanitizer/allocator_interface.h>
#endif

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

#if QS_ADDRESS_SANITIZER
// AddressSanitizer reserves its heap and shadow up front, so an address-space limit would
// fail its first allocation and pass every later one; the heap is counted instead.
u64 HeapLimit = 0;
u64 HeapInUse = 0;

void countAllocation(const volatile void*, size_t size)
{
    HeapInUse += size;
    if (HeapInUse > HeapLimit)
        exitOutOfMemory();
}

void countRelease(const volatile void* pointer)
{
    // Blocks allocated before the hooks were installed were never counted, so the subtraction is
    // capped to keep the unsigned total from wrapping: releasing 100 bytes with 40 counted leaves
    // 0.
    HeapInUse -=
        core::min_(u64(__sanitizer_get_allocated_size(const_cast<void*>(pointer))), HeapInUse);
}

void limitMemory(u64 bytes)
{
    HeapLimit = bytes;
    __sanitizer_install_malloc_and_free_hooks(countAllocation, countRelease);
}
#else
void limitMemory(u64 bytes)
{
    const rlimit memory = {rlim_t(bytes), rlim_t(bytes)};
    setrlimit(RLIMIT_AS, &memory);
}
#endif

} // namespace

ELimitedChildOutcome runInLimitedChild(const std::function<int()>& job, u32 seconds,
                                       u64 memoryBytes, int& status)
{
    status = -1;
    // Empties the stdio buffers first; the child would otherwise inherit unwritten text and print
    // it a second time.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return ELCO_CRASHED;
    if (child == 0)
    {
        limitMemory(memoryBytes);
        std::set_new_handler(exitOutOfMemory);
        const int result = job();
        std::fflush(nullptr);
        // Leaves without the atexit handlers and static destructors inherited from the parent,
        // hence the explicit flush before it.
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
        // Reaps the killed child so that no zombie stays.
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
