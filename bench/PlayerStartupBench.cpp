// Start-up and idle cost of the published demo, measured from outside as a user sees it:
// the time from exec until the first frame is drawn, and the processor time the player
// takes while its window is not active. Needs an X display (run under xvfb-run).

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace
{

const std::string Demo = std::string(QS_BINARY_DIR) + "/examples/demo/quillstone-demo";

pid_t launch(const char* frames)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        if (!std::freopen("/dev/null", "w", stdout))
            _exit(126);
        if (frames)
            execl(Demo.c_str(), Demo.c_str(), "--frames", frames, static_cast<char*>(nullptr));
        else
            execl(Demo.c_str(), Demo.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

//! User plus system processor time of a process, in seconds.
double processorSeconds(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Fields after the command name, which is in parentheses and may hold blanks.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
    {
        if (i == 14)
            user = std::stoull(field);
        if (i == 15)
            system = std::stoull(field);
    }
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

bool haveDemoAndDisplay(benchmark::State& state)
{
    if (!std::getenv("DISPLAY"))
        state.SkipWithError("needs an X display (run under xvfb-run)");
    else if (access(Demo.c_str(), X_OK) != 0)
        state.SkipWithError("the demo is not built");
    else
        return true;
    return false;
}

// Exec to exit with one frame: start-up, the loading frame, document load, the first
// frame and the shut-down, which is small beside the rest.
void BM_ExecToFirstFrame(benchmark::State& state)
{
    if (!haveDemoAndDisplay(state))
        return;
    for (auto _ : state)
    {
        int status = 0;
        waitpid(launch("1"), &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("the demo failed");
    }
}
BENCHMARK(BM_ExecToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

//! Takes the input focus away from every other window by focusing a window of its own.
class CFocusThief
{
public:
    CFocusThief() : Display_(XOpenDisplay(nullptr))
    {
        Window_ = XCreateSimpleWindow(Display_, DefaultRootWindow(Display_), 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(Display_, Window_);
        XSync(Display_, False);
    }
    ~CFocusThief()
    {
        XDestroyWindow(Display_, Window_);
        XCloseDisplay(Display_);
    }
    void steal()
    {
        XSetInputFocus(Display_, Window_, RevertToParent, CurrentTime);
        XSync(Display_, False);
    }

private:
    Display* Display_;
    Window Window_;
};

// Processor share of the running demo with its window active, then inactive.
void BM_ProcessorShare(benchmark::State& state)
{
    if (!haveDemoAndDisplay(state))
        return;
    const bool inactive = state.range(0) != 0;
    const auto period = std::chrono::seconds(3);
    for (auto _ : state)
    {
        CFocusThief thief;
        const pid_t pid = launch(nullptr);
        std::this_thread::sleep_for(std::chrono::seconds(2)); // start-up and the focus
        if (inactive)
            thief.steal();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const double before = processorSeconds(pid);
        std::this_thread::sleep_for(period);
        const double used = processorSeconds(pid) - before;
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        state.counters["cpu_percent"] = 100.0 * used / 3.0;
    }
}
BENCHMARK(BM_ProcessorShare)
    ->ArgName("inactive")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
