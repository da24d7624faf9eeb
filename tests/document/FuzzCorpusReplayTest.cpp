// Replays the fuzzer's seed corpus and every input that ever crashed it through the same
// harness, so that the normal build keeps them fixed without a libFuzzer build.

#include "fuzz/DocumentLoadTarget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

TEST(FuzzCorpusReplay, EveryStoredInputLoadsWithoutCrashing)
{
    size_t replayed = 0;
    for (const char* folder : {"corpus", "crashes"})
    {
        const std::filesystem::path path = std::filesystem::path(QS_SOURCE_DIR) / "fuzz" / folder;
        ASSERT_TRUE(std::filesystem::is_directory(path)) << path;
        for (const auto& entry : std::filesystem::directory_iterator(path))
        {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>());
            const irr::s32 result = qsfuzz::loadDocument(bytes.data(), bytes.size());
            EXPECT_GE(result, 0) << entry.path();
            EXPECT_LE(result, 2) << entry.path();
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0u);
}
