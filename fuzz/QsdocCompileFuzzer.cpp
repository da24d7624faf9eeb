/*
 * Hands each libFuzzer input to the qsdoc compile harness as JSON text.
 */
#include "fuzz/QsdocTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qsfuzz::compileJson(data, size);
    return 0;
}
