// qsdoc new: the starting document compiles, has nothing missing and plays.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

int run(const std::string& command)
{
    // The shell's exit code is what the tests compare. A shell that ended in another way, for
    // example by a signal, gives -1, which matches none of the expected codes.
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(QsdocNewTest, TheStartingDocumentCompilesChecksCleanAndPlays)
{
    const std::string bin = QS_BINARY_DIR;
    const std::string folder = bin + "/tests/qsdoc-new/start";
    // A folder left by an earlier run would make the first qsdoc new fail, as the last check of
    // this test shows.
    std::filesystem::remove_all(folder);
    ASSERT_EQ(run(bin + "/qsdoc new " + folder), 0);
    // The cd happens in the child shell, so the test process keeps its own working directory.
    ASSERT_EQ(run("cd " + folder + " && " + bin + "/qsdoc compile scene.json -o scene.qsd"), 0);
    EXPECT_EQ(run(bin + "/qsdoc check " + folder + "/scene.qsd"), 0);
    EXPECT_EQ(run(bin + "/quillstone-player --driver null --frames 3 --document " + folder +
                  "/scene.qsd"),
              0);
    EXPECT_EQ(run(bin + "/qsdoc new " + folder), 1) << "an existing start is never replaced";
}

} // namespace
