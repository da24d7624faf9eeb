// Replays the stored inputs of the published-application fuzz target through its harness.

#include "fuzz/PublishedTrailerTarget.h"
#include "fuzz/StoredInputs.h"

#include <gtest/gtest.h>

TEST(PublishedTrailerReplay, EveryStoredApplicationIsReadWithoutCrashing)
{
    const auto files = qsfuzz::storedInputs({"corpus-trailer", "crashes-trailer"});
    // With no stored inputs the loop would check nothing and still pass.
    ASSERT_FALSE(files.empty());
    for (const auto& file : files)
    {
        const std::vector<uint8_t> bytes = qsfuzz::readInput(file);
        const bool published = qsfuzz::loadPublishedApplication(bytes.data(), bytes.size());
        // Corpus files must load as published applications. Files from the crash folder may be
        // refused; for them it is enough that loading returns.
        if (file.parent_path().filename() == "corpus-trailer")
        {
            EXPECT_TRUE(published) << file;
        }
    }
}
