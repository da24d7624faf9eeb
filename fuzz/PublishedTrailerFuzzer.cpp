/*
 * Hands each libFuzzer input to the published-application harness and ignores its result.
 */
#include "fuzz/PublishedTrailerTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qsfuzz::loadPublishedApplication(data, size);
    return 0;
}
