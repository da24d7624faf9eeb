#include "fuzz/DocumentLoadTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qsfuzz::loadDocument(data, size);
    return 0;
}
