// Calls from JavaScript into natives: one registered through the engine (arguments as
// attributes, a vector3d result) against one defined directly with JSAPI in the same
// context doing the same work; and the per-frame call with 100 registered frame functions.
// This file alone outside scripting/ includes SpiderMonkey: plain JSAPI is what it measures
// against.
#include "scripting/CSpidermonkeyScriptEngine.h"
#include "scripting/ScriptPreludes.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>
#include <js/CallAndConstruct.h>
#include <js/Conversions.h>
#include <jsapi.h>

#include <chrono>
#include <string>

using namespace irr;

namespace
{

// One callFunction runs this many native calls, so the cost of entering the script from C++ is
// spread thin over them.
const int CallsPerLoop = 1000;
const int FrameFunctionCount = 100;

// Reads both arguments by index from an attribute list built for the call. getArguments hands over
// a reference, so the list is dropped here on every call, and that cost belongs to what is
// measured.
s32 engineVector(IScriptEngine* engine)
{
    io::IAttributes* arguments = engine->getArguments();
    engine->setReturnVector3d(arguments->getAttributeAsFloat(0), arguments->getAttributeAsFloat(1),
                              0);
    arguments->drop();
    return 0;
}

// Does by hand what a script would write as new vector3d(x, y, 0). Returning false tells
// SpiderMonkey that an exception is pending, so each failing step returns at once without setting
// a result.
bool bareVector(JSContext* context, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    double x = 0, y = 0;
    // args.get gives undefined for a missing argument, which converts to NaN instead of failing.
    // The conversion itself can fail, for example on a symbol.
    if (!JS::ToNumber(context, args.get(0), &x) || !JS::ToNumber(context, args.get(1), &y))
        return false;
    // Objects and values are held in rooted handles because the later calls can trigger a garbage
    // collection, which may move or free anything unrooted.
    JS::RootedObject global(context, JS::CurrentGlobalOrNull(context));
    JS::RootedValue constructor(context);
    // The constructor is looked up by name on every call, so this lookup is part of the plain
    // JSAPI time.
    if (!JS_GetProperty(context, global, "vector3d", &constructor))
        return false;
    JS::RootedValueArray<3> components(context);
    components[0].setNumber(x);
    components[1].setNumber(y);
    components[2].setNumber(0.0);
    JS::RootedObject vector(context);
    if (!JS::Construct(context, constructor, components, &vector))
        return false;
    args.rval().setObject(*vector);
    return true;
}

struct SBenchEngine
{
    // Both natives must exist in the global object before callEngine or callBare runs, since these
    // scripts find them by name at call time.
    SBenchEngine()
    {
        Device = createDevice(video::EDT_NULL);
        Engine = new CSpidermonkeyScriptEngine(Device, nullptr, true, true, false);
        Engine->registerNative(engineVector, "engineVector");
        JSContext* context = Engine->getContext();
        JS::RootedObject global(context, Engine->getGlobal());
        JS_DefineFunction(context, global, "bareVector", bareVector, 2, 0);
        // Both natives run through the same loop function with the same arguments, so the loop's
        // own cost falls on each side alike. Keeping the last result in v and returning it gives
        // the calls a visible use.
        const std::string loops = "function loop(f) { var v; for (var i = 0; i < " +
                                  std::to_string(CallsPerLoop) +
                                  "; ++i) v = f(i, 2.5); return v; }\n"
                                  "function callEngine() { return loop(engineVector); }\n"
                                  "function callBare() { return loop(bareVector); }\n";
        Engine->executeCode(loops.c_str());
        Engine->executeCode(frameEventPrelude());
        Engine->executeCode(("var frameCalls = 0; for (var i = 0; i < " +
                             std::to_string(FrameFunctionCount) +
                             "; ++i) qstRegisterOnFrameEvent(function() { ++frameCalls; });")
                                .c_str());
    }
    ~SBenchEngine()
    {
        // Released in reverse order of creation: the engine was built on the device.
        Engine->drop();
        Device->drop();
    }
    IrrlichtDevice* Device;
    CSpidermonkeyScriptEngine* Engine;
};

// Built on the first call, which both benchmarks make before their timing loop, so set-up stays
// out of the measurement. They share one engine, hence also its script state.
SBenchEngine& bench()
{
    static SBenchEngine instance;
    return instance;
}

//! Both natives loop after loop in one run; "ratio" is the engine's time over plain JSAPI's.
void BM_NativeCallRatio(benchmark::State& state)
{
    IScriptEngine* engine = bench().Engine;
    using Clock = std::chrono::steady_clock;
    Clock::duration bare{};
    Clock::duration registered{};
    bool bareFirst = true;
    for (auto _ : state)
    {
        // Alternate which goes first so neither always follows the other.
        const char* first = bareFirst ? "callBare" : "callEngine";
        const char* second = bareFirst ? "callEngine" : "callBare";
        const Clock::time_point start = Clock::now();
        engine->callFunction(first);
        const Clock::time_point middle = Clock::now();
        engine->callFunction(second);
        const Clock::time_point end = Clock::now();
        (bareFirst ? bare : registered) += middle - start;
        (bareFirst ? registered : bare) += end - middle;
        bareFirst = !bareFirst;
    }
    // Turns loop runs into native calls: 500 iterations of 1,000 calls give 500,000, so 50 ms in
    // total reads as 100 ns per call.
    const double calls = double(state.iterations()) * CallsPerLoop;
    state.counters["bare_ns"] =
        benchmark::Counter(std::chrono::duration<double, std::nano>(bare).count() / calls);
    state.counters["engine_ns"] =
        benchmark::Counter(std::chrono::duration<double, std::nano>(registered).count() / calls);
    state.counters["ratio"] = benchmark::Counter(std::chrono::duration<double>(registered).count() /
                                                 std::chrono::duration<double>(bare).count());
}

//! One frame's call of the registered frame functions.
void BM_FrameFunctionsCall(benchmark::State& state)
{
    IScriptEngine* engine = bench().Engine;
    for (auto _ : state)
        engine->callFunction("qstInternalCallFrameEventFunctions");
    // The reported time covers the whole call; divide by this counter for the share of one
    // function.
    state.counters["functions"] = FrameFunctionCount;
}

} // namespace

BENCHMARK(BM_NativeCallRatio)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameFunctionsCall)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
