#include "platform/MessageBox.h"

#include <cstdio>

namespace irr
{
namespace platform
{

void showMessageBox(const c8* text, const c8* caption)
{
    if (caption && *caption)
        std::fprintf(stderr, "%s: ", caption);
    std::fprintf(stderr, "%s\n", text ? text : "");
    std::fflush(stderr);
}

} // namespace platform
} // namespace irr
