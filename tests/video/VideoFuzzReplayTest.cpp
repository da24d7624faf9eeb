// Replays the stored inputs of the video fuzz target through its harness.

#include "fuzz/StoredInputs.h"
#include "fuzz/VideoDecodeTarget.h"

#include <gtest/gtest.h>

TEST(VideoFuzzReplay, EveryStoredMovieDecodesWithoutCrashing)
{
    const auto files = qsfuzz::storedInputs({"corpus-video", "crashes-video"});
    ASSERT_FALSE(files.empty());
    for (const auto& file : files)
    {
        const std::vector<uint8_t> bytes = qsfuzz::readInput(file);
        const bool opened = qsfuzz::decodeMovie(bytes.data(), bytes.size());
        if (file.parent_path().filename() == "corpus-video")
        {
            EXPECT_TRUE(opened) << file;
        }
    }
}
