#include "platform/WebBrowser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <strings.h>
#include <thread>

extern char** environ;

namespace irr
{
namespace platform
{
namespace
{

const c8* const OpenerProgram = "xdg-open";
const c8* const WebSchemes[] = {"http://", "https://"};

} // namespace

bool isWebUrl(const c8* url)
{
    if (!url)
        return false;
    for (const c8* scheme : WebSchemes)
        if (strncasecmp(url, scheme, std::strlen(scheme)) == 0 && url[std::strlen(scheme)] != 0)
            return true;
    return false;
}

bool openInDesktopBrowser(const c8* url)
{
    char* const arguments[] = {const_cast<char*>(OpenerProgram), const_cast<char*>(url), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, OpenerProgram, nullptr, nullptr, arguments, environ) != 0)
        return false;
    // Reaped on its own thread, so that a browser that keeps xdg-open waiting never holds
    // the frame loop and no finished child is left behind.
    std::thread([child]() { waitpid(child, nullptr, 0); }).detach();
    return true;
}

} // namespace platform
} // namespace irr
