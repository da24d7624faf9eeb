#include "tools/qsdoc/QsdocCommands.h"

#include "tools/qsdoc/CDocumentCompiler.h"
#include "tools/qsdoc/CDocumentDumper.h"
#include "tools/qsdoc/CQsdocError.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

struct SArguments
{
    std::string Input;
    std::string Output;
    bool Valid = false;
};

SArguments parseArguments(int argc, const char* const* argv)
{
    SArguments arguments;
    for (int i = 0; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc)
            arguments.Output = argv[++i];
        else if (arguments.Input.empty() && argv[i][0] != '-')
            arguments.Input = argv[i];
        else
            return arguments;
    }
    arguments.Valid = !arguments.Input.empty();
    return arguments;
}

bool readFile(const std::string& name, std::vector<char>& data)
{
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

//! Writes the whole output or nothing: a partial file is never left behind.
bool writeFileAtomically(const std::string& name, const char* data, size_t size)
{
    const std::string temporary = name + ".partial";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out)
        return false;
    const bool written = size == 0 || std::fwrite(data, size, 1, out) == 1;
    if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), name.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

int fail(const char* command, const std::string& file, const std::string& message)
{
    std::cerr << "qsdoc " << command << ": " << file << ": " << message << "\n";
    return 1;
}

} // namespace

int runDumpCommand(int argc, const char* const* argv)
{
    const SArguments arguments = parseArguments(argc, argv);
    if (!arguments.Valid)
    {
        std::cerr << "usage: qsdoc dump FILE [-o OUT.json]\n";
        return 2;
    }
    std::vector<char> bytes;
    if (!readFile(arguments.Input, bytes))
        return fail("dump", arguments.Input, "cannot read the file");
    std::string text;
    try
    {
        const std::vector<irr::u8> data(bytes.begin(), bytes.end());
        text = CDocumentDumper(data).dump().dump(2) + "\n";
    }
    catch (const CQsdocError& error)
    {
        return fail("dump", arguments.Input, error.what());
    }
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
    {
        std::cerr << "usage: qsdoc compile SCENE.json -o FILE\n";
        return 2;
    }
    std::vector<char> text;
    if (!readFile(arguments.Input, text))
        return fail("compile", arguments.Input, "cannot read the file");
    const size_t slash = arguments.Input.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? "" : arguments.Input.substr(0, slash + 1);
    std::vector<irr::u8> document;
    try
    {
        const qsdoc::json json = qsdoc::json::parse(text.begin(), text.end());
        document = CDocumentCompiler(folder).compile(json);
    }
    catch (const qsdoc::json::parse_error& error)
    {
        return fail("compile", arguments.Input,
                    "byte offset " + std::to_string(error.byte) + ": not JSON");
    }
    catch (const CQsdocError& error)
    {
        return fail("compile", arguments.Input, error.what());
    }
    catch (const qsdoc::json::exception& error)
    {
        return fail("compile", arguments.Input, error.what());
    }
    if (!writeFileAtomically(arguments.Output, reinterpret_cast<const char*>(document.data()),
                             document.size()))
        return fail("compile", arguments.Output, "cannot write the file");
    return 0;
}
