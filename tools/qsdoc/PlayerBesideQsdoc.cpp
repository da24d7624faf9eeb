/*
 * Finds the player by swapping the file name in this program's own path.
 */
#include "tools/qsdoc/PlayerBesideQsdoc.h"

#include "platform/ExecutablePath.h"

std::string playerBesideQsdoc()
{
    const std::string self = irr::platform::getExecutablePath().c_str();
    // Without a slash rfind gives npos, and npos + 1 is 0, leaving the bare name.
    return self.substr(0, self.rfind('/') + 1) + "quillstone-player";
}
