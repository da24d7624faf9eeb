/*
 * Resolves the /proc/self/exe link, which Linux points at the running program's file.
 */
#include "platform/ExecutablePath.h"

#include <limits.h>
#include <unistd.h>

namespace irr
{
namespace platform
{

core::stringc getExecutablePath()
{
    c8 buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return core::stringc();
    // readlink adds no terminator; the size passed above leaves room for it.
    buffer[length] = 0;
    return core::stringc(buffer);
}

} // namespace platform
} // namespace irr
