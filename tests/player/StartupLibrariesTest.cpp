// Libraries the player loads only when a document needs them, so that start-up does not map
// them and everything they pull in; the engine itself is linked in.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

//! The shared libraries the dynamic loader maps for program before main, one a line.
std::string librariesMappedAtStart(const std::string& program)
{
    std::string listing;
    // The loader lists what it would map and stops, as ldd has it do.
    if (std::FILE* pipe = popen(("LD_TRACE_LOADED_OBJECTS=1 " + program).c_str(), "r"))
    {
        char chunk[4096];
        size_t count;
        while ((count = std::fread(chunk, 1, sizeof(chunk), pipe)) > 0)
            listing.append(chunk, count);
        pclose(pipe);
    }
    return listing;
}

TEST(StartupLibrariesTest, ThePlayerStartsWithoutDecodersHttpAndTheOpenXRLoader)
{
    const std::string listing =
        librariesMappedAtStart(std::string(QS_BINARY_DIR) + "/quillstone-player");
    ASSERT_NE(listing.find("libX11"), std::string::npos) << listing;
    for (const char* library : {"libIrrlicht", "libavformat", "libavcodec", "libswscale",
                                "libswresample", "libcurl", "libsndfile", "libopenmpt",
                                "libopenxr_loader", "libopenal", "libfreetype", "libfontconfig"})
        EXPECT_EQ(listing.find(library), std::string::npos) << library;
}

} // namespace
