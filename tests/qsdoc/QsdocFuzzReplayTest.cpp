// Replays the stored inputs of the fuzz targets over qsdoc's input through their harnesses.

#include "fuzz/QsdocTargets.h"
#include "fuzz/StoredInputs.h"

#include <gtest/gtest.h>

TEST(QsdocFuzzReplay, EveryStoredDocumentDumpsOrFailsCleanly)
{
    const auto files = qsfuzz::storedInputs({"corpus", "crashes"});
    // An empty list would let the loop below pass without replaying anything.
    ASSERT_FALSE(files.empty());
    for (const auto& file : files)
    {
        const std::vector<uint8_t> bytes = qsfuzz::readInput(file);
        const bool dumped = qsfuzz::dumpDocument(bytes.data(), bytes.size());
        // Inputs from the crashes folder may be refused, so for them it is enough that the harness
        // returns. Those in corpus are valid documents and must dump.
        if (file.parent_path().filename() == "corpus")
        {
            EXPECT_TRUE(dumped) << file;
        }
    }
}

TEST(QsdocFuzzReplay, EveryStoredJsonCompilesOrFailsCleanly)
{
    const auto files = qsfuzz::storedInputs({"corpus-compile", "crashes-compile"});
    ASSERT_FALSE(files.empty());
    for (const auto& file : files)
    {
        const std::vector<uint8_t> bytes = qsfuzz::readInput(file);
        // The result is ignored on purpose, since either outcome is allowed here.
        qsfuzz::compileJson(bytes.data(), bytes.size());
    }
    // One input that must compile, because the loop above would also pass if all input were
    // refused.
    const std::vector<uint8_t> small =
        qsfuzz::readInput(std::filesystem::path(QS_SOURCE_DIR) / "fuzz/corpus-compile/small.json");
    EXPECT_TRUE(qsfuzz::compileJson(small.data(), small.size()));
}
