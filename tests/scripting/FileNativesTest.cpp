/*
 * Runs the script functions for files, the working directory and commands in the engine of
 * ScriptEngineTest. A case names a script expression, the result it must give and the message it
 * must log, with an empty text for no message. The fixture gives each test a folder of its own and
 * reads and writes raw bytes there, so that the script functions are checked against the files
 * themselves and not only against each other.
 */
#include "ScriptTestSupport.h"

#include "scripting/ScriptFileNatives.h"

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace irr;

namespace
{

namespace fs = std::filesystem;

class FileNativesTest : public ScriptEngineTest
{
protected:
    void SetUp() override
    {
        ScriptEngineTest::SetUp();
        // The folder is named after the running test and emptied first, so files of other tests or
        // earlier runs cannot affect the result.
        Folder = fs::path(QS_BINARY_DIR) / "tests" / "FileNatives" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(Folder);
        fs::create_directories(Folder);
    }

    std::string path(const char* name) const { return (Folder / name).string(); }

    void writeBytes(const char* name, const std::string& bytes) const
    {
        // Binary mode keeps line ends and zero bytes as they are. The temporary stream closes the
        // file at the end of the statement.
        std::ofstream(Folder / name, std::ios::binary) << bytes;
    }

    std::string readBytes(const char* name) const
    {
        std::ifstream file(Folder / name, std::ios::binary);
        // A file that cannot be opened reads as an empty string.
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    fs::path Folder;
};

TEST_F(FileNativesTest, FilesAreWrittenWholeAndReadBack)
{
    const std::string saved = path("saved.txt");
    writeBytes("saved.txt", "old content that is longer");
    // The pointers from c_str() belong to temporary strings, which live until the whole
    // expectCases call has ended. The "\\n" reaches the script as an escape and becomes one
    // newline byte in the file.
    expectCases({
        {("qstWriteFileContent('" + saved + "', 'line 1\\nGrüße')").c_str(), "undefined", ""},
        {("qstReadFileContent('" + saved + "')").c_str(), "line 1\nGrüße", ""},
    });
    // The new text is shorter than the old one, so a file that was not emptied would still end in
    // old content.
    EXPECT_EQ(readBytes("saved.txt"), "line 1\nGrüße") << "emptied first, no terminator";
}

TEST_F(FileNativesTest, TextIsDecodedByItsByteOrderMarkAndEndsAtTheFirstZero)
{
    // Lengths are given where a text contains zeros, as the constructor would stop at the first
    // one. The byte E9 alone is not valid UTF-8 and is read as Latin-1. In utf16pair.txt the units
    // D83D and DE00 join to U+1F600, which is F0 9F 98 80 in UTF-8. The little-endian UTF-32 mark
    // begins with the UTF-16 mark FF FE, so the longer one has to be tried first.
    const std::pair<const char*, std::string> files[] = {
        {"plain.txt", std::string("abc\0def", 7)},
        {"latin1.txt", "caf\xE9"},
        {"utf16le.txt", std::string("\xFF\xFEH\0i\0\xE9\0", 8)},
        {"utf16be.txt", std::string("\xFE\xFF\0H\0i\x20\xAC", 8)},
        {"utf16pair.txt", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6)},
        {"utf32le.txt", std::string("\xFF\xFE\0\0O\0\0\0k\0\0\0", 12)},
        {"utf32be.txt", std::string("\0\0\xFE\xFF\0\0\0O\0\0\0k", 12)},
        {"empty.txt", ""},
    };
    for (const auto& f : files)
        writeBytes(f.first, f.second);
    // An empty file cannot be told from a missing one: both give undefined, and the check below
    // shows that neither is logged.
    const std::pair<const char*, const char*> expected[] = {
        {"plain.txt", "abc"},
        {"latin1.txt", "café"},
        {"utf16le.txt", "Hié"},
        {"utf16be.txt", "Hi€"},
        {"utf16pair.txt", "\xF0\x9F\x98\x80"},
        {"utf32le.txt", "Ok"},
        {"utf32be.txt", "Ok"},
        {"empty.txt", "undefined"},
        {"missing.txt", "undefined"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(evaluate("qstReadFileContent('" + path(e.first) + "')"), e.second) << e.first;
    EXPECT_TRUE(Log.empty());
}

TEST_F(FileNativesTest, MisuseAndFailedOpensAreLogged)
{
    const std::string intoFolder = path("no/such/folder/out.txt");
    // A path below a missing folder and the folder itself both fail to open for writing, which is
    // logged. A failed read gives undefined without a message. Too few arguments are reported,
    // while the extra ones of qstCleanMemory are ignored.
    expectCases({
        {("qstWriteFileContent('" + intoFolder + "', 'x')").c_str(), "undefined",
         ("Could not open file for writing file content.: " + intoFolder).c_str()},
        {("qstWriteFileContent('" + Folder.string() + "', 'x')").c_str(), "undefined",
         ("Could not open file for writing file content.: " + Folder.string()).c_str()},
        {"qstWriteFileContent('only a name')", "undefined",
         "Could not write file content, wrong amount of parameters."},
        {("qstReadFileContent('" + Folder.string() + "')").c_str(), "undefined", ""},
        {"qstReadFileContent()", "undefined",
         "Could not read file content, wrong amount of parameters."},
        {"qstPlaySound()", "undefined", "Could not play sound, wrong amount of parameters"},
        {"qstPlaySound('no sound engine.wav')", "undefined", ""},
        {"qstSetWorkingDirectory()", "undefined",
         "Could not set working directory, wrong amount of parameters."},
        {"system()", "undefined", "Could not call system(), wrong amount of parameters."},
        {"qstGetPlatform()", "windows", ""},
        {"qstCleanMemory(1, 2)", "undefined", ""},
    });
}

TEST_F(FileNativesTest, TheWorkingDirectoryMovesRelativeNamesAndCommandsRun)
{
    // The working directory belongs to the whole process, so it is put back below for the tests
    // that follow.
    const io::path before = Device->getFileSystem()->getWorkingDirectory();
    const std::string folder = Folder.string();
    // The order matters: the first case moves into the folder, and the relative file and the
    // command's output land there because of it. The failed change at the end is only logged.
    expectCases({
        {("qstSetWorkingDirectory('" + folder + "')").c_str(), "undefined",
         ("Set working directory to: " + folder).c_str()},
        {"qstWriteFileContent('relative.txt', 'here')", "undefined", ""},
        {"system('echo ran > command.txt')", "undefined", ""},
        {"qstSetWorkingDirectory('no such folder')", "undefined",
         "Could not set working directory to: no such folder"},
    });
    Device->getFileSystem()->changeWorkingDirectoryTo(before);
    EXPECT_EQ(readBytes("relative.txt"), "here");
    // The shell's echo adds the newline.
    EXPECT_EQ(readBytes("command.txt"), "ran\n");
}

} // namespace
