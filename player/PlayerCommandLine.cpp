/*
 * Turns the argument list into player options in one pass, and holds the help text. Single-dash
 * switches are compared directly, while double-dash ones are split into a name and a value, looked
 * up in a table of names that take values, and stored by a helper that converts and checks them.
 * Options are written as the pass goes, so after a failure they keep what was set before it
 * stopped. The rule that ties two switches together is checked after the pass, so their order does
 * not matter.
 */
#include "player/PlayerCommandLine.h"

#include <cstdlib>
#include <cstring>

namespace irr
{
namespace
{

// Leaves value alone on failure. Zero passes here, so callers that need a positive count test for
// it themselves.
bool parseCount(const c8* text, u32& value)
{
    if (!text || !*text)
        return false;
    c8* end = nullptr;
    const unsigned long parsed = std::strtoul(text, &end, 10);
    // strtoul stops at the first character it cannot use, so "12x" leaves end at "x" and is
    // refused. It also takes a minus sign and wraps the number round, hence the separate test, and
    // an overflow gives its largest result, which the range test catches.
    if (*end || text[0] == '-' || parsed > 0x7FFFFFFFul)
        return false;
    value = u32(parsed);
    return true;
}

bool parseDriver(const c8* name, s32& driver)
{
    // Names are compared with their case, and driver keeps its earlier value when none matches.
    static const struct
    {
        const c8* Name;
        video::E_DRIVER_TYPE Type;
    } drivers[] = {{"null", video::EDT_NULL},
                   {"software", video::EDT_SOFTWARE},
                   {"burnings", video::EDT_BURNINGSVIDEO},
                   {"opengl", video::EDT_OPENGL}};
    for (const auto& entry : drivers)
        if (std::strcmp(name, entry.Name) == 0)
        {
            driver = entry.Type;
            return true;
        }
    return false;
}

// Names listed here consume a value. Each needs its own branch in applyValuedSwitch, which returns
// true for a name it does not handle, so a missing branch would drop the value without a message.
const c8* const ValuedSwitches[] = {
    "--document",   "--driver", "--frames", "--screenshot", "--log",      "--fixed-step",
    "--dump-state", "--input",  "--record", "--hmd",        "--hmd-head", "--first-frame-time"};

//! "PITCH,YAW,ROLL" in degrees; the missing ones are 0.
bool parseDegrees(const c8* text, core::vector3df& degrees)
{
    f32 values[3] = {0, 0, 0};
    const c8* at = text;
    // Each pass reads one number and steps over the comma after it: "10,20" fills two values,
    // reaches the terminator and leaves the third at 0. An empty text gives three zeros.
    for (u32 i = 0; i < 3 && *at; ++i)
    {
        c8* end = nullptr;
        values[i] = std::strtof(at, &end);
        if (end == at || (*end && *end != ','))
            return false;
        at = *end ? end + 1 : end;
    }
    degrees = core::vector3df(values[0], values[1], values[2]);
    // Text left over after three numbers is refused, so "1,2,3,4" fails, though degrees has been
    // written by then.
    return !*at;
}

bool isValuedSwitch(const c8* arg)
{
    for (const c8* name : ValuedSwitches)
        if (std::strcmp(arg, name) == 0)
            return true;
    return false;
}

// Paths are stored as given; the other values are converted or compared, and false means the value
// was refused. The two counts also refuse 0, because 0 in those fields stands for no frame limit
// and no fixed step.
bool applyValuedSwitch(const c8* arg, const c8* value, SPlayerOptions& options)
{
    if (std::strcmp(arg, "--document") == 0)
        options.DocumentPath = value;
    else if (std::strcmp(arg, "--driver") == 0)
        return parseDriver(value, options.DriverType);
    else if (std::strcmp(arg, "--frames") == 0)
        return parseCount(value, options.FrameLimit) && options.FrameLimit > 0;
    else if (std::strcmp(arg, "--screenshot") == 0)
        options.ScreenshotPath = value;
    else if (std::strcmp(arg, "--log") == 0)
        options.LogPath = value;
    else if (std::strcmp(arg, "--fixed-step") == 0)
        return parseCount(value, options.FixedStepMs) && options.FixedStepMs > 0;
    else if (std::strcmp(arg, "--dump-state") == 0)
        options.DumpStatePath = value;
    else if (std::strcmp(arg, "--input") == 0)
        options.InputPath = value;
    else if (std::strcmp(arg, "--record") == 0)
        options.RecordPath = value;
    else if (std::strcmp(arg, "--first-frame-time") == 0)
        options.FirstFrameTimePath = value;
    else if (std::strcmp(arg, "--hmd") == 0)
    {
        if (std::strcmp(value, "simulated") != 0)
            return false;
        options.SimulatedHeadset = true;
    }
    else if (std::strcmp(arg, "--hmd-head") == 0)
        return parseDegrees(value, options.HeadOrientation);
    return true;
}

} // namespace

bool parsePlayerCommandLine(int argc, const char* const* argv, SPlayerOptions& options,
                            core::stringc& error)
{
    static const c8 scriptPrefix[] = "-script:";
    const size_t scriptPrefixLength = sizeof(scriptPrefix) - 1;

    // Starts at 0, so the caller has to pass argv from the first real argument on.
    for (int i = 0; i < argc; ++i)
    {
        const c8* arg = argv[i];
        if (std::strcmp(arg, "-debug") == 0)
            options.Debug = true;
        else if (std::strcmp(arg, "-windowed") == 0)
            options.Windowed = true;
        else if (std::strcmp(arg, "-oculusrift") == 0)
            options.HeadMountedDisplay = true;
        else if (std::strncmp(arg, scriptPrefix, scriptPrefixLength) == 0)
        {
            // Kept apart from the path, so "-script:" with nothing after it still counts as a
            // script switch.
            options.HasScript = true;
            options.ScriptPath = arg + scriptPrefixLength;
        }
        else if (std::strncmp(arg, "--", 2) == 0)
        {
            // GNU long options: "--name value" or "--name=value".
            const c8* equals = std::strchr(arg, '=');
            // In "--frames=10" the equals sign is 8 characters in, so the name is "--frames" and
            // the value "10". Only the first equals sign splits, so a value may contain others.
            const core::stringc name = equals ? core::stringc(arg, u32(equals - arg)) : arg;
            if (name == "--help" || name == "--version")
            {
                if (equals)
                {
                    error = name + " takes no value";
                    return false;
                }
                (name == "--help" ? options.ShowHelp : options.ShowVersion) = true;
            }
            else if (isValuedSwitch(name.c_str()))
            {
                // Without an equals sign the next argument is the value whatever it looks like,
                // and ++i keeps the loop from reading it again: "--log --help" sets the log path
                // to "--help". With "--log=" the value is empty but not null, so it passes the
                // test below.
                const c8* value = equals ? equals + 1 : i + 1 < argc ? argv[++i] : nullptr;
                if (!value)
                {
                    error = name + " needs a value";
                    return false;
                }
                if (!applyValuedSwitch(name.c_str(), value, options))
                {
                    error = core::stringc("bad value for ") + name + ": " + value;
                    return false;
                }
            }
            else
                options.UnknownSwitches.push_back(name);
        }
    }
    // An empty path counts as no screenshot, so "--screenshot=" passes without a frame limit.
    if (!options.ScreenshotPath.empty() && !options.FrameLimit)
    {
        error = "--screenshot needs --frames";
        return false;
    }
    return true;
}

// Written by hand, apart from the comparisons and tables above, so a new switch has to be added
// here as well.
const c8* getPlayerUsage()
{
    return "Usage: quillstone-player [switches]\n"
           "Plays the document appended to this executable.\n"
           "\n"
           "  -debug               debug console; Escape closes the player\n"
           "  -windowed            never full screen\n"
           "  -oculusrift          show on the head-mounted display\n"
           "  -script:PATH         run PATH instead of the document's global script\n"
           "\n"
           "Automation switches also take their value as --name=value.\n"
           "  --document FILE      play FILE instead of the appended document\n"
           "  --driver NAME        null, opengl, burnings or software\n"
           "  --frames N           stop after N frames (drawn also without the focus)\n"
           "  --screenshot FILE    write the last frame as PNG (with --frames)\n"
           "  --log FILE           write every console and engine log line\n"
           "  --fixed-step MS      advance time by exactly MS per frame\n"
           "  --dump-state FILE    write scene graph, scene and camera as JSON at exit\n"
           "  --input FILE         replay timed mouse and key events (docs/input-events.md)\n"
           "  --record FILE        write the run's mouse and key events for --input\n"
           "  --hmd simulated      show on a simulated head-mounted display\n"
           "  --hmd-head P,Y,R     the simulated head's pitch, yaw and roll in degrees\n"
           "  --first-frame-time FILE\n"
           "                       write the monotonic clock in nanoseconds once the first\n"
           "                       frame is shown (for start-up measurements)\n"
           "  --help               this text\n"
           "  --version            the version\n"
           "\n"
           "Exit status: 0 done, 1 failed (the reason is on standard error), 2 bad usage.\n";
}

} // namespace irr
