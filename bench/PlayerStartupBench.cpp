// Start-up and idle cost of the published demo, measured from outside as a user sees it:
// the time from exec until the first frame is drawn, against a stock engine program that
// opens the same window and draws one frame (bench/stock), and the processor time the
// player takes while its window is not active. Needs an X display (run under xvfb-run).

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

const std::string Demo = std::string(QS_BINARY_DIR) + "/examples/demo/quillstone-demo";
const std::string Stock = std::string(QS_BINARY_DIR) + "/bench/stock-first-frame";

//! Starts program with up to two arguments; its output goes to /dev/null.
pid_t launch(const std::string& program, const char* first = nullptr, const char* second = nullptr)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
            _exit(126);
        execl(program.c_str(), program.c_str(), first, second, static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

//! Milliseconds from fork to exit; negative when the program failed.
double runToExit(const std::string& program, const char* first = nullptr,
                 const char* second = nullptr)
{
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    waitpid(launch(program, first, second), &status, 0);
    const std::chrono::duration<double, std::milli> spent =
        std::chrono::steady_clock::now() - start;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? spent.count() : -1.0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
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
    else if (access(Demo.c_str(), X_OK) != 0 || access(Stock.c_str(), X_OK) != 0)
        state.SkipWithError("the demo or the stock program is not built");
    else
        return true;
    return false;
}

// Exec to exit with one frame, the demo and the stock program in turns (which goes first
// alternates too): for the demo start-up, the loading frame, document load, the first frame
// and the shut-down; for the stock program the device, one frame and the shut-down. The
// counters are medians of the runs; "ratio" is the demo's over the stock program's.
void BM_ExecToFirstFrame(benchmark::State& state)
{
    if (!haveDemoAndDisplay(state))
        return;
    std::vector<double> spent[2];
    bool demoFirst = true;
    for (auto _ : state)
    {
        for (int k = 0; k < 2; ++k)
        {
            const bool demo = demoFirst == (k == 0);
            const double ms = demo ? runToExit(Demo, "--frames", "1") : runToExit(Stock);
            if (ms < 0)
            {
                state.SkipWithError(demo ? "the demo failed" : "the stock program failed");
                return;
            }
            spent[demo ? 0 : 1].push_back(ms);
        }
        demoFirst = !demoFirst;
    }
    state.counters["demo_ms"] = median(spent[0]);
    state.counters["stock_ms"] = median(spent[1]);
    state.counters["ratio"] = median(spent[0]) / median(spent[1]);
}
BENCHMARK(BM_ExecToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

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
        const pid_t pid = launch(Demo);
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
