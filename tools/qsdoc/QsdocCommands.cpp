/*
 * Implements the dump, compile, check and info commands from shared steps: parse the arguments,
 * read a size-limited input, convert it and report. Dump, check and info all work on the JSON that
 * readDocument produces, while compile goes from JSON to document bytes and then dumps its own
 * result to check it. Output files are written under a temporary name and renamed. The exit status
 * is 0 for success, 1 for a failure and 2 for wrong usage.
 */
#include "tools/qsdoc/QsdocCommands.h"

#include "tools/qsdoc/CDocumentChecker.h"
#include "tools/qsdoc/CDocumentCompiler.h"
#include "tools/qsdoc/CDocumentDumper.h"
#include "tools/qsdoc/CDocumentSummary.h"
#include "tools/qsdoc/CQsdocError.h"
#include "tools/qsdoc/SImportLimits.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <new>
#include <string>
#include <vector>

namespace
{

// The result of parsing for all four commands. Valid starts out false, so an early return from
// parseArguments is a rejection. A request for help leaves it false too, and usage then tells the
// two apart by Help.
struct SArguments
{
    std::string Input;
    std::string Output;
    bool Valid = false;
    bool Help = false;
    qsdoc::SImportLimits ImportLimits;
};

//! A whole positive number up to 1000000.
bool parseLimit(const std::string& text, irr::u32& value)
{
    char* end = nullptr;
    const unsigned long parsed = std::strtoul(text.c_str(), &end, 10);
    // strtoul accepts a minus sign and wraps the number round, hence the look at the first
    // character. Overflow yields its largest value and fails the upper limit. On failure value is
    // untouched.
    if (text.empty() || *end || text[0] == '-' || parsed == 0 || parsed > 1000000)
        return false;
    value = irr::u32(parsed);
    return true;
}

//! Reads "--name value" or "--name=value" at argv[i] into value; false when arg is not
//! that option.
bool longOption(const char* name, int argc, const char* const* argv, int& i, std::string& value,
                bool& missing)
{
    const std::string arg = argv[i];
    const std::string prefix = std::string(name) + "=";
    if (arg.rfind(prefix, 0) == 0)
        value = arg.substr(prefix.size());
    else if (arg != name)
        return false;
    else if (i + 1 < argc)
        value = argv[++i];
    else
        missing = true;
    // True means the option was recognised, even when its value is absent, so the caller has to
    // look at missing as well. In the "--name value" form the caller's i has moved on to the
    // value.
    return true;
}

SArguments parseArguments(int argc, const char* const* argv)
{
    SArguments arguments;
    for (int i = 0; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--help")
        {
            arguments.Help = true;
            return arguments;
        }
        // Fresh for each argument, so that nothing is carried over from the option before.
        std::string value;
        bool missing = false;
        // A final "-o" without a name fails this test, matches no long option and, as it begins
        // with a dash, ends in the rejecting branch.
        if (arg == "-o" && i + 1 < argc)
            arguments.Output = argv[++i];
        else if (longOption("--output", argc, argv, i, value, missing))
            arguments.Output = value;
        else if (longOption("--import-time-limit", argc, argv, i, value, missing))
        {
            // An absent value arrives as an empty string, which parseLimit refuses.
            if (!parseLimit(value, arguments.ImportLimits.Seconds))
                return arguments;
        }
        else if (longOption("--import-memory-limit", argc, argv, i, value, missing))
        {
            if (!parseLimit(value, arguments.ImportLimits.Megabytes))
                return arguments;
        }
        else if (arguments.Input.empty() && arg[0] != '-')
            arguments.Input = arg;
        else
            return arguments;
        if (missing)
            return arguments;
    }
    // Only the input is required here; runCompileCommand demands an output itself.
    arguments.Valid = !arguments.Input.empty();
    return arguments;
}

//! Help goes to standard output with status 0; a usage error to standard error with 2.
int usage(const SArguments& arguments, const char* text)
{
    (arguments.Help ? std::cout : std::cerr) << "usage: " << text << "\n";
    return arguments.Help ? 0 : 2;
}

//! "line L, column C" of a 1-based byte position in text, both counted from 1.
std::string lineAndColumn(const std::vector<irr::u8>& text, size_t position)
{
    const size_t end = std::min(position ? position - 1 : 0, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < end; ++i)
    {
        column = text[i] == '\n' ? 1 : column + 1;
        line += text[i] == '\n';
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Documents are addressed with 32-bit offsets, so no larger input is one (nor the JSON form
// that compile reads, which the tool holds in memory whole).
const std::uintmax_t MaxInputSize = INT32_MAX;

//! Reads a whole input file; empty on success, else why not.
std::string readFile(const std::string& name, std::vector<irr::u8>& data)
{
    // Passing an error code keeps a missing file from throwing; it is neither a folder nor a
    // regular file, so it goes on to the failed open below.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(name, error);
    if (std::filesystem::is_directory(status))
        return "is a folder, not a file";
    // Only a regular file has a size to ask for in advance. Pipes and devices are held to the same
    // limit in the loop.
    if (std::filesystem::is_regular_file(status) &&
        std::filesystem::file_size(name, error) > MaxInputSize)
        return "is too large to be a document (more than " + std::to_string(MaxInputSize) +
               " bytes)";
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return "cannot read the file";
    // Read in pieces, so that a pipe or device without end cannot grow the buffer without end.
    char piece[1 << 16];
    while (in)
    {
        in.read(piece, sizeof(piece));
        // The last read usually stops short and sets the stream's failure state, yet its bytes
        // still count; the loop ends only after they are stored.
        const size_t count = static_cast<size_t>(in.gcount());
        if (data.size() + count > MaxInputSize)
            return "is too large to be a document (more than " + std::to_string(MaxInputSize) +
                   " bytes)";
        data.insert(data.end(), piece, piece + count);
    }
    // Reaching the end also sets the fail state, so only bad() marks a real read error.
    return in.bad() ? "cannot read the file" : "";
}

//! Writes the whole output or nothing: a partial file is never left behind.
bool writeFileAtomically(const std::string& name, const char* data, size_t size)
{
    const std::string temporary = name + ".partial";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out)
        return false;
    // Writing a single item of the full size makes 1 mean everything was written. Size 0 is
    // treated apart because fwrite then returns 0.
    const bool written = size == 0 || std::fwrite(data, size, 1, out) == 1;
    // fclose stands first so that the file is closed whatever happened before, and because it can
    // report a failed flush. The rename is reached only when both the write and the close
    // succeeded.
    if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), name.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// Returns the failure status, so a command can report and return in one statement; readDocument
// uses only the message.
int fail(const char* command, const std::string& file, const std::string& message)
{
    std::cerr << "qsdoc " << command << ": " << file << ": " << message << "\n";
    return 1;
}

//! The document in file as JSON; false (with the reason on standard error) when it is not
//! one.
bool readDocument(const char* command, const std::string& file, qsdoc::json& document)
{
    std::vector<irr::u8> bytes;
    const std::string problem = readFile(file, bytes);
    if (!problem.empty())
    {
        fail(command, file, problem);
        return false;
    }
    // Both a malformed document and one whose JSON form outgrows memory become an ordinary message
    // instead of ending the program.
    try
    {
        document = CDocumentDumper(bytes).dump();
        return true;
    }
    catch (const CQsdocError& error)
    {
        fail(command, file, error.what());
    }
    catch (const std::bad_alloc&)
    {
        fail(command, file, "not enough memory to show the document");
    }
    return false;
}

//! The folder part of a file name, with its slash ("" for a bare name).
std::string folderOf(const std::string& file)
{
    // "scenes/a.json" gives "scenes/" and "/a.json" gives "/", so a file name can be appended
    // directly.
    const size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? "" : file.substr(0, slash + 1);
}

//! Prints each finding as "PREFIX error|warning: WHERE: MESSAGE"; returns the errors.
int printFindings(std::ostream& out, const std::string& prefix,
                  const std::vector<qsdoc::SCheckFinding>& findings)
{
    int errors = 0;
    for (const qsdoc::SCheckFinding& finding : findings)
    {
        out << prefix << (finding.Error ? "error: " : "warning: ") << finding.Where << ": "
            << finding.Message << "\n";
        // Adds 1 for an error and 0 for a warning; runCheckCommand gets the number of warnings by
        // subtraction.
        errors += finding.Error;
    }
    return errors;
}

} // namespace

int runDumpCommand(int argc, const char* const* argv)
{
    const SArguments arguments = parseArguments(argc, argv);
    if (!arguments.Valid)
        return usage(arguments, "qsdoc dump FILE [-o OUT.json]");
    qsdoc::json document;
    if (!readDocument("dump", arguments.Input, document))
        return 1;
    const std::string text = document.dump(2) + "\n";
    // Without -o the JSON goes to standard output, while messages go to standard error and do not
    // mix with it.
    if (arguments.Output.empty())
    {
        std::cout << text;
        return std::cout.good() ? 0 : 1;
    }
    if (!writeFileAtomically(arguments.Output, text.data(), text.size()))
        return fail("dump", arguments.Output, "cannot write the file");
    return 0;
}

int runCompileCommand(int argc, const char* const* argv)
{
    const SArguments arguments = parseArguments(argc, argv);
    if (!arguments.Valid || arguments.Output.empty())
        return usage(arguments, "qsdoc compile SCENE.json -o FILE [--import-time-limit SECONDS] "
                                "[--import-memory-limit MEGABYTES]");
    std::vector<irr::u8> text;
    const std::string problem = readFile(arguments.Input, text);
    if (!problem.empty())
        return fail("compile", arguments.Input, problem);
    const std::string folder = folderOf(arguments.Input);
    // Declared outside the try block because it is written out and checked after it.
    std::vector<irr::u8> document;
    try
    {
        // Comments are welcome in a document written by hand.
        const qsdoc::json json = qsdoc::json::parse(text.begin(), text.end(), nullptr, true, true);
        document = CDocumentCompiler(folder, arguments.ImportLimits).compile(json);
    }
    catch (const qsdoc::json::parse_error& error)
    {
        // This handler must stay ahead of the one for json::exception, the base class of
        // parse_error, or the line and column would be lost.
        return fail("compile", arguments.Input, lineAndColumn(text, error.byte) + ": not JSON");
    }
    catch (const CQsdocError& error)
    {
        return fail("compile", arguments.Input, error.what());
    }
    catch (const qsdoc::json::exception& error)
    {
        // Reached when the text is valid JSON but a value is used as a type it does not have.
        return fail("compile", arguments.Input, error.what());
    }
    catch (const std::bad_alloc&)
    {
        return fail("compile", arguments.Input, "not enough memory to compile the document");
    }
    if (!writeFileAtomically(arguments.Output, reinterpret_cast<const char*>(document.data()),
                             document.size()))
        return fail("compile", arguments.Output, "cannot write the file");
    // What the player would miss is worth a warning, not a failed build.
    printFindings(
        std::cerr, "qsdoc compile: " + arguments.Output + ": ",
        qsdoc::CDocumentChecker(CDocumentDumper(document).dump(), folderOf(arguments.Output))
            .check());
    // The findings, errors included, do not change the status: the file has been written by then.
    return 0;
}

int runCheckCommand(int argc, const char* const* argv)
{
    const SArguments arguments = parseArguments(argc, argv);
    if (!arguments.Valid)
        return usage(arguments, "qsdoc check FILE");
    qsdoc::json document;
    if (!readDocument("check", arguments.Input, document))
        return 1;
    const std::vector<qsdoc::SCheckFinding> findings =
        qsdoc::CDocumentChecker(document, folderOf(arguments.Input)).check();
    // Findings are this command's result, so they go to standard output, whereas compile prints
    // them to standard error.
    const int errors = printFindings(std::cout, arguments.Input + ": ", findings);
    std::cout << arguments.Input << ": " << errors << " errors, " << findings.size() - errors
              << " warnings\n";
    return errors ? 1 : 0;
}

int runInfoCommand(int argc, const char* const* argv)
{
    const SArguments arguments = parseArguments(argc, argv);
    if (!arguments.Valid)
        return usage(arguments, "qsdoc info FILE");
    qsdoc::json document;
    if (!readDocument("info", arguments.Input, document))
        return 1;
    qsdoc::CDocumentSummary(document).write(std::cout);
    return std::cout.good() ? 0 : 1;
}
