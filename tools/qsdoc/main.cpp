// qsdoc: the document tool chain. Each command is one row of the table.

#include "tools/qsdoc/PublishCommand.h"
#include "tools/qsdoc/QsdocCommands.h"

#include <cstring>
#include <iostream>

namespace
{

struct SCommand
{
    const char* Name;
    int (*Run)(int argc, const char* const* argv);
    const char* Usage;
};

const SCommand Commands[] = {
    {"dump", runDumpCommand, "dump FILE [-o OUT.json]     print a document as JSON"},
    {"compile", runCompileCommand, "compile SCENE.json -o FILE   write a document from JSON"},
    {"publish", runPublishCommand, "publish FILE -o APP [...]    make a runnable application"},
};

int usage()
{
    std::cerr << "usage: qsdoc COMMAND ...\n";
    for (const SCommand& command : Commands)
        std::cerr << "  qsdoc " << command.Usage << "\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return usage();
    for (const SCommand& command : Commands)
        if (std::strcmp(argv[1], command.Name) == 0)
            return command.Run(argc - 2, argv + 2);
    return usage();
}
