// Every document byte string goes through the player's reader and through qsdoc dump.

#include "fuzz/DocumentLoadTarget.h"
#include "fuzz/QsdocTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qsfuzz::loadDocument(data, size);
    qsfuzz::dumpDocument(data, size);
    return 0;
}
