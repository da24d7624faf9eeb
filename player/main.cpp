/*
 * Entry point of the player: parses the command line, answers help and version requests without
 * creating a player, and otherwise runs one. Bad arguments exit with 2.
 */
#include "platform/ExecutablePath.h"
#include "player/CPlayer.h"
#include "player/PlayerCommandLine.h"

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace irr;
    SPlayerOptions options;
    core::stringc error;
    // The program name is left out, so the parser sees only the arguments.
    if (!parsePlayerCommandLine(argc - 1, argv + 1, options, error))
    {
        std::fprintf(stderr, "quillstone-player: %s\n%s", error.c_str(), getPlayerUsage());
        return 2;
    }
    for (u32 i = 0; i < options.UnknownSwitches.size(); ++i)
        std::fprintf(stderr, "quillstone-player: warning: unknown switch %s ignored\n",
                     options.UnknownSwitches[i].c_str());
    if (options.ShowHelp)
    {
        std::fputs(getPlayerUsage(), stdout);
        return 0;
    }
    if (options.ShowVersion)
    {
        std::printf("quillstone-player %s\n", QS_VERSION);
        return 0;
    }

    CPlayer* player = new CPlayer(options, platform::getExecutablePath(), createDesktopDevice);
    player->run();
    // The status has to be fetched before the player is deleted.
    const int status = player->getExitStatus();
    delete player;
    return status;
}
