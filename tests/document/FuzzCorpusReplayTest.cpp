// Replays the fuzzer's seed corpus and every input that ever crashed it through the same
// harness, so that the normal build keeps them fixed without a libFuzzer build.

#include "fuzz/DocumentLoadTarget.h"
#include "fuzz/StoredInputs.h"

#include <gtest/gtest.h>

TEST(FuzzCorpusReplay, EveryStoredInputLoadsWithoutCrashing)
{
    const auto files = qsfuzz::storedInputs({"corpus", "crashes"});
    ASSERT_FALSE(files.empty());
    for (const auto& file : files)
    {
        const std::vector<uint8_t> bytes = qsfuzz::readInput(file);
        const irr::s32 result = qsfuzz::loadDocument(bytes.data(), bytes.size());
        EXPECT_GE(result, 0) << file;
        EXPECT_LE(result, 2) << file;
    }
}
