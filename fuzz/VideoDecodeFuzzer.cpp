/*
 * Hands each libFuzzer input to the movie harness, whether it opens or not.
 */
#include "fuzz/VideoDecodeTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qsfuzz::decodeMovie(data, size);
    return 0;
}
