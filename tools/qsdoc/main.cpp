// qsdoc: the document tool chain. Each command is one row of the table.

#include "tools/qsdoc/NewCommand.h"
#include "tools/qsdoc/PublishCommand.h"
#include "tools/qsdoc/QsdocCommands.h"
#include "tools/qsdoc/ViewCommand.h"

#include <cstring>
#include <iostream>

namespace
{

struct SCommand
{
    // Matched whole and with case: "Dump" or "dum" finds no row.
    const char* Name;
    int (*Run)(int argc, const char* const* argv);
    const char* Usage;
};

// Both the dispatch in main and the usage text walk this table, so a new command needs only a row
// here and its header above.
const SCommand Commands[] = {
    {"dump", runDumpCommand, "dump FILE [-o OUT.json]     print a document as JSON"},
    {"compile", runCompileCommand, "compile SCENE.json -o FILE   write a document from JSON"},
    {"publish", runPublishCommand, "publish FILE -o APP [...]    make a runnable application"},
    {"check", runCheckCommand, "check FILE                   name what the document lacks"},
    {"info", runInfoCommand, "info FILE                    summarize a document"},
    {"new", runNewCommand, "new FOLDER                   start a document to build on"},
    {"view", runViewCommand, "view MODEL [switches]        look at a model in the player"},
};

// The stream is a parameter because requested help goes to standard output and bad usage to
// standard error.
void printUsage(std::ostream& out)
{
    out << "usage: qsdoc COMMAND ...\n";
    for (const SCommand& command : Commands)
        out << "  qsdoc " << command.Usage << "\n";
    out << "  qsdoc --help | --version\n"
           "Each command takes --help. Exit status: 0 done, 1 the job failed, 2 bad usage.\n";
}

} // namespace

int main(int argc, char** argv)
{
    const char* first = argc > 1 ? argv[1] : "";
    if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "help") == 0)
    {
        printUsage(std::cout);
        return 0;
    }
    // Looked for in every argument, so it wins over a command: "qsdoc dump --version" prints the
    // version and dump does not run.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0)
        {
            std::cout << "qsdoc " << QS_VERSION << "\n";
            return 0;
        }
    // Run gets only what follows the command's name. For "qsdoc dump FILE -o OUT.json" argc is 5,
    // so it gets 3, and its argv[0] is FILE.
    for (const SCommand& command : Commands)
        if (std::strcmp(first, command.Name) == 0)
            return command.Run(argc - 2, argv + 2);
    if (*first)
        std::cerr << "qsdoc: unknown command " << first << "\n";
    printUsage(std::cerr);
    return 2;
}
