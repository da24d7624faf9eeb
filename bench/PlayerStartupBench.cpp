// Start-up and idle cost of the published demo, measured from outside as a user sees it:
// the time from exec until the first frame is shown (and until exit), against a stock
// engine program that opens the same window and draws one frame (bench/stock), once empty
// and once drawing what the demo draws, and the processor time the player takes while its
// window is not active. Needs an X display (run under xvfb-run).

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
const std::string DemoTexture = std::string(QS_SOURCE_DIR) + "/examples/demo/stone.png";

//! Starts program with the arguments given; its output goes to /dev/null.
pid_t launch(const std::string& program, std::vector<const char*> arguments = {})
{
    arguments.insert(arguments.begin(), program.c_str());
    arguments.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
    {
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
            _exit(126);
        execv(program.c_str(), const_cast<char* const*>(arguments.data()));
        _exit(127);
    }
    return pid;
}

double millisecondsSince(std::chrono::steady_clock::time_point start,
                         std::chrono::steady_clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

//! One start of a program: milliseconds from fork until its first frame was shown (as it
//! wrote with --first-frame-time) and until it exited; both negative when it failed.
struct SStartTimes
{
    double FirstFrame = -1;
    double Exit = -1;
};

SStartTimes startOnce(const std::string& program, std::vector<const char*> arguments,
                      const std::string& timeFile)
{
    std::remove(timeFile.c_str());
    arguments.push_back("--first-frame-time");
    arguments.push_back(timeFile.c_str());
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    waitpid(launch(program, arguments), &status, 0);
    const auto end = std::chrono::steady_clock::now();
    SStartTimes times;
    long long shown = 0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !(std::ifstream(timeFile) >> shown))
        return times;
    // The program read CLOCK_MONOTONIC, which is what steady_clock reads on Linux.
    const std::chrono::steady_clock::time_point firstFrame{std::chrono::nanoseconds(shown)};
    times.FirstFrame = millisecondsSince(start, firstFrame);
    times.Exit = millisecondsSince(start, end);
    return times;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

//! The median of a[i] / b[i].
double medianRatio(const std::vector<double>& a, const std::vector<double>& b)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        ratios.push_back(a[i] / b[i]);
    return median(ratios);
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

//! A client of the X server for as long as it lives. A desktop always has some; without
//! one a bare server (Xvfb) resets whenever the last program measured exits, and the next
//! one would wait for that reset, which no user sees.
class CDisplayClient
{
public:
    CDisplayClient() : Display_(XOpenDisplay(nullptr)) {}
    ~CDisplayClient()
    {
        if (Display_)
            XCloseDisplay(Display_);
    }

private:
    Display* Display_;
};

//! The programs the start-up benchmark starts in turns.
enum EStartedProgram
{
    ESP_DEMO,
    //! The stock program drawing an empty frame.
    ESP_STOCK_EMPTY,
    //! The stock program drawing the demo's loading frame and first scene.
    ESP_STOCK_DEMO_SCENE,
    ESP_COUNT
};

SStartTimes startProgram(EStartedProgram program, const std::string& timeFile)
{
    switch (program)
    {
    case ESP_DEMO:
        return startOnce(Demo, {"--frames", "1"}, timeFile);
    case ESP_STOCK_EMPTY:
        return startOnce(Stock, {}, timeFile);
    default:
        return startOnce(Stock, {"--demo-scene", DemoTexture.c_str()}, timeFile);
    }
}

// The demo and the two stock programs started in turns (which goes first rotates too), each
// timed from fork to the moment its first frame was shown and to its exit. For the demo
// that is start-up, the loading frame, document load and the first frame of the scene (then
// the shut-down); for the stock program the device and one frame, either empty or, with
// --demo-scene, the same loading frame and the demo's scene built from stock nodes. The
// times are medians of the runs; "ratio" is the median over the rounds of the demo's time
// over the empty stock frame's in the same round (pairing keeps it steady while the
// machine's speed drifts), "same_scene_ratio" the same over the stock program drawing what
// the demo draws; first_ counters are for the first frame, exit_ ones for the exit.
void BM_ExecToFirstFrame(benchmark::State& state)
{
    if (!haveDemoAndDisplay(state))
        return;
    const CDisplayClient desktop;
    const std::string timeFile = std::string(QS_BINARY_DIR) + "/bench/first-frame-time.txt";
    std::vector<double> firstFrame[ESP_COUNT], exit[ESP_COUNT];
    int first = 0;
    for (auto _ : state)
    {
        for (int k = 0; k < ESP_COUNT; ++k)
        {
            const EStartedProgram program = EStartedProgram((first + k) % ESP_COUNT);
            const SStartTimes times = startProgram(program, timeFile);
            if (times.FirstFrame < 0)
            {
                state.SkipWithError(program == ESP_DEMO ? "the demo failed"
                                                        : "the stock program failed");
                return;
            }
            firstFrame[program].push_back(times.FirstFrame);
            exit[program].push_back(times.Exit);
        }
        first = (first + 1) % ESP_COUNT;
    }
    const auto report = [&](const char* name, const std::vector<double>* times)
    {
        const std::string prefix(name);
        state.counters["demo_" + prefix + "ms"] = median(times[ESP_DEMO]);
        state.counters["stock_" + prefix + "ms"] = median(times[ESP_STOCK_EMPTY]);
        state.counters["stock_scene_" + prefix + "ms"] = median(times[ESP_STOCK_DEMO_SCENE]);
        state.counters[prefix + "ratio"] = medianRatio(times[ESP_DEMO], times[ESP_STOCK_EMPTY]);
        state.counters[prefix + "same_scene_ratio"] =
            medianRatio(times[ESP_DEMO], times[ESP_STOCK_DEMO_SCENE]);
    };
    report("first_", firstFrame);
    report("exit_", exit);
}
BENCHMARK(BM_ExecToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(41);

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
