// qsdoc's command line as users meet it: help on standard output with status 0, usage
// errors on standard error with status 2.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

// Reads the whole file into one string. A path that cannot be opened gives an empty string, the
// same result as a stream that stayed silent.
std::string readAll(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(QsdocCommandLineTest, HelpVersionAndUsageErrors)
{
    // Both files serve each case in turn. The shell truncates them while it sets up the
    // redirections, so text from one case cannot reach the next.
    const std::string out = std::string(QS_BINARY_DIR) + "/tests/qsdoc-cli-out.txt";
    const std::string err = std::string(QS_BINARY_DIR) + "/tests/qsdoc-cli-err.txt";
    const struct
    {
        const char* Arguments;
        int Status;
        const char* Output;
        const char* Error;
    } cases[] = {
        {"--help", 0, "usage: qsdoc COMMAND", ""},
        {"help", 0, "usage: qsdoc COMMAND", ""},
        {"--version", 0, "qsdoc 0.1.0\n", ""},
        {"dump --version", 0, "qsdoc 0.1.0\n", ""},
        {"dump --help", 0, "usage: qsdoc dump FILE", ""},
        {"compile --help", 0, "usage: qsdoc compile SCENE.json -o FILE", ""},
        {"publish --help", 0, "Usage: qsdoc publish DOCUMENT", ""},
        {"", 2, "", "usage: qsdoc COMMAND"},
        {"frobnicate", 2, "", "qsdoc: unknown command frobnicate"},
        {"dump", 2, "", "usage: qsdoc dump FILE"},
        {"compile in.json", 2, "", "usage: qsdoc compile"},
        {"publish doc.qsd", 2, "", "a document and -o APPLICATION are needed"},
        {"publish doc.qsd -o app --width x", 2, "", "bad value for --width: x"},
        {"publish doc.qsd -o app --width=x", 2, "", "bad value for --width: x"},
        {"publish doc.qsd -o app --vsync=1", 2, "", "--vsync takes no value"},
        {"publish doc.qsd -o app --colour blue", 2, "", "unknown option --colour"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Arguments);
        const int raw = std::system(
            (std::string(QS_BINARY_DIR) + "/qsdoc " + c.Arguments + " >" + out + " 2>" + err)
                .c_str());
        // WEXITSTATUS has a meaning only after a normal exit, so the test stops here otherwise. A
        // program the shell cannot find still gets past this line, as status 127, and fails the
        // status check.
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), c.Status);
        const std::string output = readAll(out), error = readAll(err);
        // Expected output has to begin at offset 0, while expected error text may stand anywhere,
        // for instance after a prefix. An empty expectation demands silence, so a usage error that
        // also prints to standard output fails.
        if (*c.Output)
            EXPECT_EQ(output.find(c.Output), 0u) << output;
        else
            EXPECT_EQ(output, "");
        if (*c.Error)
            EXPECT_NE(error.find(c.Error), std::string::npos) << error;
        else
            EXPECT_EQ(error, "");
    }
}

} // namespace
