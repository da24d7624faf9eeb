/*
 * Embeds SpiderMonkey: an engine owns one context with one global object, and a thread can have
 * one such engine at a time. Scripts enter through evaluate or call, which time the run, log a
 * failure and clear the exception so that the next run starts without it. Scripts reach native
 * code through dispatch, which publishes the call in State->Call; the handler then reads it with
 * getArguments and answers with the setReturn functions, which do nothing outside a native call.
 * SpiderMonkey's static callbacks find their engine through the context's private pointer.
 */
#include "scripting/CSpidermonkeyScriptEngine.h"

#include "engine/ISoundEngine.h"
#include "platform/Utf8.h"
#include "scripting/CArgumentWriter.h"
#include "scripting/CScriptWatchdog.h"
#include "scripting/ScriptOldSyntax.h"
#include "scripting/ScriptPreludes.h"
#include "scripting/ScriptSceneNodeNatives.h"

#include <js/CompilationAndEvaluation.h>
#include <js/Conversions.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/Initialization.h>
#include <js/Interrupt.h>
#include <js/Object.h>
#include <js/SourceText.h>
#include <js/Warnings.h>
#include <jsapi.h>
#include <jsfriendapi.h>
#include <mozilla/Utf8.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace irr
{
namespace
{

// Once the zone holds this many megabytes the collector runs (the engine never asks for a
// collection itself).
const u32 AllocationThresholdMegabytes = 8;

// Stands in wherever a log line or a run has no source name of its own.
const c8* const DefaultSourceName = "script";
const c8* const VectorConstructorName = "vector3d";

// The native's index in the engine's table, kept in the function object itself.
const size_t NativeIndexSlot = 0;
// The node pointer of a script node object.
const size_t NodePointerSlot = 0;

// Numbers this close to a whole number count as integers.
const f64 IntegerFractionTolerance = 0.00000001;
const f64 IntegerValueTolerance = 0.1;

const JSClass GlobalClass = {
    "global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};
// The address of this class also serves as the type mark by which addObjectArgument recognises
// node objects.
const JSClass SceneNodeClass = {
    "quillStoneSceneNode", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};

// SpiderMonkey is started once per process and shut down at its end, when no engine is
// left; it cannot be started again after a shutdown.
u32 LiveEngines = 0;

struct SSpidermonkeyProcess
{
    SSpidermonkeyProcess() : Started(JS_Init()) {}
    ~SSpidermonkeyProcess()
    {
        // SpiderMonkey may only be shut down once its contexts are destroyed, so with an engine
        // still alive the shutdown is left out.
        if (Started && LiveEngines == 0)
            JS_ShutDown();
    }
    bool Started;
};

bool startSpidermonkey()
{
    // A local static is initialised once, even with several threads, so JS_Init runs a single time
    // and a failure is remembered for later engines.
    static SSpidermonkeyProcess process;
    return process.Started;
}

// SpiderMonkey allows one context per thread.
thread_local bool ThreadHasContext = false;

//! A new string from engine bytes: UTF-8 when they are valid UTF-8, else one character
//! per byte.
JSString* newString(JSContext* context, const c8* text, size_t length)
{
    // Example: the bytes C3 A9 become the one character U+00E9, and so does a lone E9, which is
    // not valid UTF-8 and takes the second path.
    if (mozilla::IsUtf8(mozilla::Span<const char>(text, length)))
        return JS_NewStringCopyUTF8N(context, JS::UTF8Chars(text, length));
    return JS_NewStringCopyN(context, text, length);
}

//! Whether d is close enough to a whole number in s32 range to be passed as an integer.
bool readsAsInteger(f64 d, s32& whole)
{
    // Written as a negated range test so that NaN, which fails every comparison, is turned away
    // too. The cast to s32 below is only defined for numbers inside this range.
    if (!(d > f64(std::numeric_limits<s32>::min()) - 1.0 &&
          d < f64(std::numeric_limits<s32>::max()) + 1.0))
        return false;
    // The same as fmod(d, 1) in this range, and cheaper.
    const f64 fraction = d - std::trunc(d);
    // The fraction is what trunc cuts off towards zero: 3.000000001 leaves 0.000000001 and counts
    // as 3, while 2.999999999 leaves 0.999999999 and is passed on as a float.
    if (fraction < -IntegerFractionTolerance || fraction > IntegerFractionTolerance)
        return false;
    whole = s32(d);
    return std::fabs(f64(whole) - d) <= IntegerValueTolerance;
}

//! The number as the text "new vector3d(...)" with "%0.6f" would give it: rounded to six
//! decimals. The product with a million is exact for every f32, and both this division and
//! parsing the printed text round correctly, so the results are the same.
f64 asPrintedNumber(f32 value)
{
    // Example: 0.1f is really 0.10000000149, times a million 100000.00149, rounded 100000, and
    // divided again 0.1.
    return std::nearbyint(f64(value) * 1000000.0) / 1000000.0;
}

//! A registered native: the handler its function object runs.
struct SNativeFunctions
{
    core::stringc Name;
    IScriptEngine::NativeHandler Handler;
};

} // namespace

// What belongs to the SpiderMonkey side of an engine. The object exists even when start-up failed;
// then Context is null, or Global is empty or holds null, and isRunning is false.
struct CSpidermonkeyScriptEngine::SState
{
    JSContext* Context = nullptr;
    // A persistent root keeps the global object alive between calls. It is created after the
    // context and has to be gone before the context is destroyed.
    std::unique_ptr<JS::PersistentRootedObject> Global;
    // The realm that was current before the constructor entered the engine's own, kept for
    // LeaveRealm.
    JS::Realm* OuterRealm = nullptr;
    // Only grows: function objects store an index into it, so removing or moving an entry would
    // make them run another handler.
    core::array<SNativeFunctions> Natives;
    //! The native call in progress, or null.
    JS::CallArgs* Call = nullptr;
    //! The last argument list handed out, refilled when its natives have dropped it.
    io::IAttributes* SpareArguments = nullptr;
    CSpidermonkeyScriptEngine* Engine = nullptr;
    std::unique_ptr<CScriptWatchdog> Watchdog;
    //! The source name of the outermost script running, for the watchdog's message.
    const c8* RunningSource = nullptr;
    //! SpiderMonkey follows a stop by the interrupt with a warning of its own, which the
    //! watchdog's line replaces.
    bool SkipStopWarning = false;

    static bool dispatch(JSContext* context, unsigned argc, JS::Value* vp);
    static bool onInterrupt(JSContext* context);
    static void reportWarning(JSContext* context, JSErrorReport* report);

    void log(const c8* text) const;
    void reportPendingException(const c8* fallbackSourceName);
    void addArgument(CArgumentWriter& out, JS::HandleValue value);
    void addObjectArgument(CArgumentWriter& out, JS::HandleObject object);
    bool evaluate(const c8* code, size_t length, const c8* sourceName);
    bool call(const c8* name, const JS::HandleValueArray& arguments);
};

void CSpidermonkeyScriptEngine::SState::log(const c8* text) const
{
    if (Engine->Device && Engine->Device->getLogger())
        Engine->Device->getLogger()->log(text, ELL_INFORMATION);
}

void CSpidermonkeyScriptEngine::SState::reportPendingException(const c8* fallbackSourceName)
{
    if (!JS_IsExceptionPending(Context))
        return;
    JS::ExceptionStack exception(Context);
    // Takes the exception off the context, because building the report may run script code, which
    // must not start with an exception pending.
    if (!JS::StealPendingExceptionStack(Context, &exception))
        return;
    JS::ErrorReportBuilder builder(Context);
    // The conversion to text may call the script's own toString, which can throw in turn; that
    // second exception is discarded.
    if (!builder.init(Context, exception, JS::ErrorReportBuilder::WithSideEffects))
    {
        JS_ClearPendingException(Context);
        return;
    }
    const JSErrorReport* report = builder.report();
    const c8* sourceName = report && report->filename ? report->filename : fallbackSourceName;
    const c8* message = builder.toStringResult() ? builder.toStringResult().c_str() : "";
    // Gives lines such as "menu.js:12:ReferenceError: x is not defined"; without a report the line
    // number is 0.
    std::string text = std::string(sourceName ? sourceName : DefaultSourceName) + ":" +
                       std::to_string(report ? report->lineno : 0) + ":" + message;
    // Only syntax errors get the addition, made from the source line stored in the report.
    if (report && report->exnType == JSEXN_SYNTAXERR)
        text += oldSyntaxHint(report->linebuf(), report->linebufLength());
    log(text.c_str());
}

void CSpidermonkeyScriptEngine::SState::reportWarning(JSContext* context, JSErrorReport* report)
{
    auto* state = static_cast<SState*>(JS_GetContextPrivate(context));
    if (state->SkipStopWarning)
    {
        // The flag covers one warning only, so that later ones are logged again.
        state->SkipStopWarning = false;
        return;
    }
    const c8* message = report->message() ? report->message().c_str() : "";
    const std::string text = std::string(report->filename ? report->filename : DefaultSourceName) +
                             ":" + std::to_string(report->lineno) + ":" + message;
    state->log(text.c_str());
}

// Returning true lets the script go on, which is right when the expired run has already ended.
// Returning false stops it without a pending exception, so reportPendingException would have
// nothing to say and the message is logged here.
bool CSpidermonkeyScriptEngine::SState::onInterrupt(JSContext* context)
{
    auto* state = static_cast<SState*>(JS_GetContextPrivate(context));
    if (!state->Watchdog->takeExpiry())
        return true;
    const std::string text =
        std::string(state->RunningSource ? state->RunningSource : DefaultSourceName) +
        ": script stopped, it ran for more than " + std::to_string(state->Watchdog->getLimit()) +
        " ms without returning";
    state->log(text.c_str());
    state->SkipStopWarning = true;
    return false;
}

// The one entry point of all registered natives. Which handler to run is read from the function
// object being called, so a script may store or rename the function freely.
bool CSpidermonkeyScriptEngine::SState::dispatch(JSContext* context, unsigned argc, JS::Value* vp)
{
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* state = static_cast<SState*>(JS_GetContextPrivate(context));
    JS::RootedObject self(context);
    if (!args.computeThis(context, &self))
        return false;
    const JS::Value& index = js::GetFunctionNativeReserved(&args.callee(), NativeIndexSlot);
    // A slot without an integer gives the table's size, an index that the range check below turns
    // into a script error.
    const u32 entry = index.isInt32() ? u32(index.toInt32()) : state->Natives.size();
    if (entry >= state->Natives.size() || !state->Natives[entry].Handler)
    {
        JS_ReportErrorASCII(context, "native function without a handler");
        return false;
    }
    // Natives may run scripts that call natives again.
    JS::CallArgs* outer = state->Call;
    // args lives in this stack frame, so the pointer is valid only while the handler runs and has
    // to be put back afterwards.
    state->Call = &args;
    // Set before the handler runs: a native that returns nothing, or fails to build its result,
    // gives undefined.
    args.rval().setUndefined();
    state->Natives[entry].Handler(state->Engine);
    state->Call = outer;
    return true;
}

// Puts exactly one attribute whatever the value is, so that argument positions match attribute
// positions and a refilled list keeps its length.
void CSpidermonkeyScriptEngine::SState::addArgument(CArgumentWriter& out, JS::HandleValue value)
{
    if (value.isObject())
    {
        // Rooted because reading the object's properties can run script code and start a
        // collection, which may move it.
        JS::RootedObject object(Context, &value.toObject());
        addObjectArgument(out, object);
    }
    else if (value.isString())
    {
        JS::RootedString text(Context, value.toString());
        JS::UniqueChars bytes = JS_EncodeStringToUTF8(Context, text);
        out.putString(bytes ? bytes.get() : "");
    }
    else if (value.isNumber())
    {
        const f64 number = value.toNumber();
        s32 whole = 0;
        // The type follows the value, not the script's spelling: 1.0 is put as an integer and 1.5
        // as a float. Calling a native first with 1 and then with 1.5 therefore makes the writer
        // start a new list.
        if (readsAsInteger(number, whole))
            out.putInt(whole);
        else
            out.putFloat(f32(number));
    }
    else if (value.isBoolean())
        out.putBool(value.toBoolean());
    else
        out.putInt(0); // undefined, null, symbols
}

void CSpidermonkeyScriptEngine::SState::addObjectArgument(CArgumentWriter& out,
                                                          JS::HandleObject object)
{
    // The class has to be checked before the slot is read, since other objects need not have one.
    if (JS::GetClass(object) == &SceneNodeClass)
    {
        out.putPointer(JS::GetMaybePtrFromReservedSlot<scene::ISceneNode>(object, NodePointerSlot));
        return;
    }
    // Functions are objects too and would otherwise pass for a zero vector.
    if (JS_ObjectIsFunction(object))
    {
        out.putInt(0);
        return;
    }
    f64 components[3] = {0, 0, 0};
    const c8* const names[3] = {"x", "y", "z"};
    JS::RootedValue component(Context);
    for (u32 i = 0; i < 3; ++i)
    {
        // A missing property keeps its 0, so {x: 1, z: 3} gives (1, 0, 3) and an empty object the
        // zero vector. Getters and valueOf may throw; the error is then logged and the argument
        // becomes the integer 0, which still fills its position.
        if (!JS_GetProperty(Context, object, names[i], &component) ||
            (!component.isUndefined() && !JS::ToNumber(Context, component, &components[i])))
        {
            reportPendingException(nullptr);
            out.putInt(0);
            return;
        }
    }
    out.putVector(core::vector3df(f32(components[0]), f32(components[1]), f32(components[2])));
}

//! One script run, timed by the watchdog while it is the outermost.
struct SScriptRun
{
    // Keeps only the pointer, so sourceName must stay valid for the whole run.
    SScriptRun(CSpidermonkeyScriptEngine::SState& state, const c8* sourceName)
        : State(state), OuterSource(state.RunningSource)
    {
        // No outer source means that this is the outermost run. A nested run leaves the name
        // alone, since the time limit is counted for the outer script; a leftover skip flag from
        // an earlier stop is cleared so that it cannot swallow a warning of this run.
        if (!OuterSource)
        {
            State.RunningSource = sourceName;
            State.SkipStopWarning = false;
        }
        State.Watchdog->enter();
    }
    ~SScriptRun()
    {
        // As a destructor this runs on every way out, which keeps enter and leave paired.
        State.Watchdog->leave();
        State.RunningSource = OuterSource;
    }
    CSpidermonkeyScriptEngine::SState& State;
    const c8* OuterSource;
};

bool CSpidermonkeyScriptEngine::SState::evaluate(const c8* code, size_t length,
                                                 const c8* sourceName)
{
    // Declared first and so destroyed last: logging an error below may run script code, which is
    // then still under the time limit.
    SScriptRun run(*this, sourceName);
    JS::CompileOptions options(Context);
    options.setFileAndLine(sourceName, 1);
    JS::RootedValue result(Context);
    bool succeeded;
    if (mozilla::IsUtf8(mozilla::Span<const char>(code, length)))
    {
        // Borrowed means that SpiderMonkey does not free the text; the caller's buffer has to last
        // until Evaluate returns.
        JS::SourceText<mozilla::Utf8Unit> source;
        succeeded = source.init(Context, code, length, JS::SourceOwnership::Borrowed) &&
                    JS::Evaluate(Context, options, source, &result);
    }
    else
    {
        // Scripts saved in a single-byte code page: one character per byte.
        const auto* bytes = reinterpret_cast<const unsigned char*>(code);
        // Reading the bytes as unsigned matters: E9 becomes 00E9, where a signed char would be
        // extended to FFE9.
        std::vector<char16_t> characters(bytes, bytes + length);
        JS::SourceText<char16_t> source;
        succeeded =
            source.init(Context, characters.data(), length, JS::SourceOwnership::Borrowed) &&
            JS::Evaluate(Context, options, source, &result);
    }
    // A failed script is reported in any case; ReportAllErrors also looks for an exception left
    // after a successful one.
    if (!succeeded || Engine->ReportAllErrors)
        reportPendingException(sourceName);
    JS_ClearPendingException(Context);
    return succeeded;
}

bool CSpidermonkeyScriptEngine::SState::call(const c8* name, const JS::HandleValueArray& arguments)
{
    SScriptRun run(*this, name);
    JS::RootedValue result(Context);
    // The function is looked up on the global object at each call, so a script can replace it
    // between calls. A missing function fails like an error in the script and is logged under its
    // name; the result value is dropped.
    const bool succeeded = JS_CallFunctionName(Context, *Global, name, arguments, &result);
    if (!succeeded)
        reportPendingException(name);
    JS_ClearPendingException(Context);
    return succeeded;
}

CSpidermonkeyScriptEngine::CSpidermonkeyScriptEngine(IrrlichtDevice* device,
                                                     sound::ISoundEngine* soundEngine, bool,
                                                     bool registerNatives, bool reportAllErrors)
    : Device(device), SoundEngine(soundEngine), ReportAllErrors(reportAllErrors),
      State(new SState())
{
    if (SoundEngine)
        SoundEngine->grab();
    // Set before anything can log, because SState::log goes through Engine.
    State->Engine = this;
    if (!startSpidermonkey())
        return;
    if (ThreadHasContext)
    {
        State->log("Script engine: another script engine runs on this thread; scripts are not run");
        return;
    }
    JSContext* context = JS_NewContext(JS::DefaultHeapMaxBytes);
    if (!context)
        return;
    // Has to happen before the first global object is created. On failure the context is destroyed
    // at once and the thread stays free for another engine.
    if (!JS::InitSelfHostedCode(context))
    {
        JS_DestroyContext(context);
        return;
    }
    ThreadHasContext = true;
    ++LiveEngines;
    State->Context = context;
    JS_SetGCParameter(context, JSGC_ALLOCATION_THRESHOLD, AllocationThresholdMegabytes);
    // The callbacks installed below read this pointer, and the interrupt callback also uses the
    // watchdog, so both are in place before it is added.
    JS_SetContextPrivate(context, State.get());
    JS::SetWarningReporter(context, &SState::reportWarning);
    State->Watchdog = std::make_unique<CScriptWatchdog>(context);
    JS_AddInterruptCallback(context, &SState::onInterrupt);

    JS::RealmOptions options;
    State->Global = std::make_unique<JS::PersistentRootedObject>(
        context,
        JS_NewGlobalObject(context, &GlobalClass, nullptr, JS::FireOnNewGlobalHook, options));
    // The context stays allocated here; isRunning is false, and the destructor frees the context.
    if (!*State->Global)
        return;
    // The realm stays entered for the engine's lifetime, so the other methods can use the context
    // without entering it themselves.
    State->OuterRealm = JS::EnterRealm(context, *State->Global);
    JS::InitRealmStandardClasses(context);

    if (registerNatives)
    {
        // Runs as an ordinary script, which is possible only now that the global object exists and
        // its realm is entered.
        executeCode(vector3dPrelude());
        registerSceneNodeNatives(this);
    }
}

CSpidermonkeyScriptEngine::~CSpidermonkeyScriptEngine()
{
    if (SceneManager)
        SceneManager->drop();
    if (SoundEngine)
        SoundEngine->drop();
    if (State->SpareArguments)
        State->SpareArguments->drop();
    if (State->Context)
    {
        // Order matters from here on: leave the realm, give up the root on the global object, stop
        // the watchdog thread so that it cannot ask a destroyed context for an interrupt, and only
        // then destroy the context. This has to happen on the thread that created the engine,
        // whose ThreadHasContext flag is cleared.
        if (State->Global && *State->Global)
            JS::LeaveRealm(State->Context, State->OuterRealm);
        State->Global.reset();
        State->Watchdog.reset();
        JS_DestroyContext(State->Context);
        ThreadHasContext = false;
        --LiveEngines;
    }
}

// Settled by the constructor and unchanged until destruction; the methods that run scripts or
// register natives check it first and return false.
bool CSpidermonkeyScriptEngine::isRunning() const
{
    return State->Context && State->Global && *State->Global;
}

void CSpidermonkeyScriptEngine::setScriptTimeLimit(u32 limitMs)
{
    // The watchdog reads the limit at every poll, so a change also affects a script that is
    // already running.
    if (State->Watchdog)
        State->Watchdog->setLimit(limitMs);
}

JSContext* CSpidermonkeyScriptEngine::getContext() const
{
    return isRunning() ? State->Context : nullptr;
}

JSObject* CSpidermonkeyScriptEngine::getGlobal() const
{
    return isRunning() ? State->Global->get() : nullptr;
}

void CSpidermonkeyScriptEngine::setSceneManager(scene::ISceneManager* sceneManager)
{
    // Grabbing before dropping keeps the manager alive when the same one is set again.
    if (sceneManager)
        sceneManager->grab();
    if (SceneManager)
        SceneManager->drop();
    SceneManager = sceneManager;
}

scene::ISceneManager* CSpidermonkeyScriptEngine::getSceneManager()
{
    if (SceneManager)
        return SceneManager;
    // Until a manager is set, natives work on the device's default one.
    return Device ? Device->getSceneManager() : nullptr;
}

bool CSpidermonkeyScriptEngine::executeCode(const c8* code, const c8* sourceName)
{
    if (!isRunning() || !code)
        return false;
    // The code ends at its first zero byte.
    return State->evaluate(code, std::strlen(code), sourceName ? sourceName : DefaultSourceName);
}

bool CSpidermonkeyScriptEngine::executeCode(const c8* code)
{
    return executeCode(code, DefaultSourceName);
}

bool CSpidermonkeyScriptEngine::executeFile(io::IReadFile* file)
{
    if (!file || !isRunning())
        return false;
    const long size = file->getSize();
    if (size < 0)
        return false;
    // One zero byte more than the file holds, so that strlen below stops inside the buffer even
    // for an empty file.
    std::vector<c8> bytes(size_t(size) + 1, 0);
    // A partly read script is not run at all.
    if (file->read(bytes.data(), u32(size)) != s32(size))
        return false;
    // The run ends at the first zero byte: a file of 10 bytes with a zero at offset 4 runs as 4
    // bytes.
    return State->evaluate(bytes.data(), std::strlen(bytes.data()), file->getFileName().c_str());
}

bool CSpidermonkeyScriptEngine::executeFile(const c8* fileName)
{
    if (!fileName || !Device)
        return false;
    io::IReadFile* file = Device->getFileSystem()->createAndOpenFile(fileName);
    if (!file)
        return false;
    const bool succeeded = executeFile(file);
    // Dropped only after the run, which uses the file's name as its source name.
    file->drop();
    return succeeded;
}

bool CSpidermonkeyScriptEngine::callFunction(const c8* name)
{
    if (!isRunning() || !name)
        return false;
    return State->call(name, JS::HandleValueArray::empty());
}

bool CSpidermonkeyScriptEngine::callFunction(const c8* name, s32 argument)
{
    if (!isRunning() || !name)
        return false;
    JS::RootedValue value(State->Context, JS::Int32Value(argument));
    return State->call(name, JS::HandleValueArray(value));
}

bool CSpidermonkeyScriptEngine::callFunction(const c8* name, const c8* argument)
{
    if (!isRunning() || !name || !argument)
        return false;
    JSString* text = newString(State->Context, argument, std::strlen(argument));
    if (!text)
        return false;
    // A fresh string is rooted before anything else is allocated, or a collection could free it.
    JS::RootedValue value(State->Context, JS::StringValue(text));
    return State->call(name, JS::HandleValueArray(value));
}

bool CSpidermonkeyScriptEngine::callFunction(const c8* name, s32 argument, const c8* data,
                                             u32 length)
{
    if (!isRunning() || !name || !data)
        return false;
    // Exactly the bytes given, zero bytes included, one character each.
    JSString* text = JS_NewStringCopyN(State->Context, data, length);
    if (!text)
        return false;
    // A rooted array protects both values and is passed on as the argument list in this order.
    JS::RootedValueArray<2> arguments(State->Context);
    arguments[0].setInt32(argument);
    arguments[1].setString(text);
    return State->call(name, arguments);
}

bool CSpidermonkeyScriptEngine::registerNative(NativeHandler handler, const c8* name)
{
    if (!isRunning() || !handler || !name)
        return false;
    JSContext* context = State->Context;
    JS::RootedObject function(context, JS_GetFunctionObject(js::NewFunctionWithReserved(
                                           context, &SState::dispatch, 0, 0, name)));
    if (!function)
        return false;
    // The index is the position the entry will get below, so nothing may be added to Natives in
    // between.
    js::SetFunctionNativeReserved(function, NativeIndexSlot,
                                  JS::Int32Value(s32(State->Natives.size())));
    // With no attributes set, for-in does not list the function and a script may overwrite it.
    // Registering a name again replaces the property, while the older table entry stays for
    // function objects still held somewhere.
    if (!JS_DefineProperty(context, *State->Global, name, function, 0))
        return false;
    // Added last, so that a failed definition leaves the table as it was.
    State->Natives.push_back(SNativeFunctions{name, handler});
    return true;
}

io::IAttributes* CSpidermonkeyScriptEngine::getArguments()
{
    if (!Device)
        return nullptr;
    const u32 count = State->Call ? State->Call->length() : 0;
    io::IAttributes* spare = State->SpareArguments;
    // A count of 1 means that only this engine still holds the list. During a nested native call
    // the outer handler usually still has its reference, so the count is 2 and the inner call gets
    // a list of its own instead of overwriting the outer arguments.
    const bool reuse =
        spare && spare->getReferenceCount() == 1 && spare->getAttributeCount() == count;
    CArgumentWriter out(Device, reuse ? spare : nullptr);
    for (u32 i = 0; i < count; ++i)
        State->addArgument(out, (*State->Call)[i]);
    io::IAttributes* arguments = out.finish();
    // A different pointer means a new list was made, either from the start or at the first type
    // that differed. It replaces the spare and gets a second reference: one for the caller, one
    // kept here. With a refilled list the writer's grab already is the caller's reference.
    if (arguments != spare)
    {
        if (spare)
            spare->drop();
        arguments->grab();
        State->SpareArguments = arguments;
    }
    return arguments;
}

// Reads the number straight from the call in progress, without the detour through an f32
// attribute: 0xFF123456 would come back from there as 0xFF123400. On false, value is left
// untouched.
bool CSpidermonkeyScriptEngine::getNumberArgument(u32 index, f64& value) const
{
    if (!State->Call || index >= State->Call->length() || !(*State->Call)[index].isNumber())
        return false;
    value = (*State->Call)[index].toNumber();
    return true;
}

void CSpidermonkeyScriptEngine::setReturnVector3d(f32 x, f32 y, f32 z)
{
    if (!State->Call)
        return;
    JSContext* context = State->Context;
    JS::RootedValue constructor(context);
    // Looked up each time, so the result is built by whatever the global object holds under that
    // name now. If the lookup or the construction fails, the error is logged and the native's
    // result stays undefined.
    if (!JS_GetProperty(context, *State->Global, VectorConstructorName, &constructor))
    {
        State->reportPendingException(VectorConstructorName);
        return;
    }
    JS::RootedValueArray<3> components(context);
    components[0].setNumber(asPrintedNumber(x));
    components[1].setNumber(asPrintedNumber(y));
    components[2].setNumber(asPrintedNumber(z));
    JS::RootedObject vector(context);
    if (!JS::Construct(context, constructor, components, &vector))
    {
        State->reportPendingException(VectorConstructorName);
        return;
    }
    State->Call->rval().setObject(*vector);
}

void CSpidermonkeyScriptEngine::setReturnInt(s32 value)
{
    if (State->Call)
        State->Call->rval().setInt32(value);
}

void CSpidermonkeyScriptEngine::setReturnBool(bool value)
{
    if (State->Call)
        State->Call->rval().setBoolean(value);
}

void CSpidermonkeyScriptEngine::setReturnWideString(const wchar_t* text)
{
    // The temporary string lives until the end of this full expression, so the pointer is valid
    // throughout setReturnString. Null is passed on and becomes an empty string there.
    setReturnString(text ? platform::encodeUtf8(text).c_str() : nullptr);
}

void CSpidermonkeyScriptEngine::setReturnString(const c8* text)
{
    if (!State->Call)
        return;
    if (!text)
        text = "";
    // If the string cannot be created, the result stays undefined.
    if (JSString* string = newString(State->Context, text, std::strlen(text)))
        State->Call->rval().setString(string);
}

void CSpidermonkeyScriptEngine::setReturnFloat(f32 value)
{
    // Widened without rounding, unlike vector components: 0.1f reaches the script as
    // 0.10000000149011612.
    if (State->Call)
        State->Call->rval().setNumber(f64(value));
}

// Makes a new object at each call, so two results for the same node are not equal under ===. A
// null node also gives an object, which a script sees as true; passed back to a native, its null
// pointer is rejected by getNode.
void CSpidermonkeyScriptEngine::setReturnSceneNode(scene::ISceneNode* node)
{
    if (!State->Call)
        return;
    JSObject* object = JS_NewObject(State->Context, &SceneNodeClass);
    if (!object)
        return;
    // The slot holds a bare pointer and no reference, so the object does not keep its node alive.
    JS::SetReservedSlot(object, NodePointerSlot, JS::PrivateValue(node));
    State->Call->rval().setObject(*object);
}

} // namespace irr
