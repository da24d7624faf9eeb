/*
 * Runs the settings store against a temporary folder and checks both what it returns and what it
 * leaves on disk. A key path with backslashes becomes nested folders, the last of which holds a
 * "values" text file and a ".lock" file. Tests write through the store, or plant a file by hand,
 * then read back through the store, the raw file or the folder listing. The shared recording
 * logger shows whether a problem was reported, and a child process with a file size limit stands
 * for a full disk or a crash.
 */
#include "platform/CUserSettingsStore.h"

#include "CRecordingLogger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace irr;
namespace fs = std::filesystem;

namespace
{

const c8* const Key = CUserSettingsStore::ApplicationKey;

std::string readFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& text)
{
    // Lets a test plant a file before the store has created any folder.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, and tests pick names by index. The dot puts ".lock" ahead of
    // "values" and its set-aside copies.
    std::sort(names.begin(), names.end());
    return names;
}

class UserSettingsStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "qs-settings-XXXXXX";
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and pattern
        // holds the real folder name afterwards.
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        Root = pattern;
        // The config folder is not created here; the test of refused paths relies on it being
        // absent until a write succeeds.
        Store = new CUserSettingsStore(Root + "/config", &Logger);
    }
    void TearDown() override
    {
        Store->drop();
        fs::remove_all(Root);
    }

    std::string readString(const c8* name, u32 size = 4083)
    {
        // Reads add no terminator, so the zero fill is what ends the value for c_str() below.
        std::string buffer(size, '\0');
        if (!Store->readSettingString(Key, name, &buffer[0], size))
            return "<missing>";
        return buffer.c_str();
    }

    std::string keyFolder() const { return Root + "/config/Software/Halvorn/QuillstoneApp"; }

    // Runs a write of a long value in a child process whose files may not grow past a few
    // bytes; returns the child's wait status.
    int writeWithFileSizeLimit(bool dieOnLimit)
    {
        // Limits and signal settings apply to a whole process, so a child takes them and the test
        // runner keeps its own.
        const pid_t child = fork();
        if (child == 0)
        {
            // SIGXFSZ dumps core by default; this keeps the deliberate crash from leaving a file.
            rlimit noCore = {0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            rlimit small = {64, 64};
            setrlimit(RLIMIT_FSIZE, &small);
            // Ignored, the signal lets the write call fail with an error, as on a full disk. With
            // the default action it kills the child in the middle of the write.
            signal(SIGXFSZ, dieOnLimit ? SIG_DFL : SIG_IGN);
            const std::string longText(10000, 'x');
            const bool written = Store->writeSettingString(Key, "Score", longText.c_str());
            // _exit skips the exit handlers and stream flushing inherited from the parent. The
            // code is 0 when the write reported failure, the expected result.
            _exit(written ? 1 : 0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }

    std::string Root;
    CRecordingLogger Logger;
    CUserSettingsStore* Store = nullptr;
};

TEST_F(UserSettingsStore, StringValuesRoundTripExactly)
{
    // Each text strains the line format: empty, outer spaces, the separator, the escape character,
    // line breaks, bytes outside ASCII, and a leading comment sign.
    const char* const texts[] = {"",
                                 "42",
                                 "two words",
                                 " padded ",
                                 "a=b",
                                 "back\\slash",
                                 "line\none\r\ttab",
                                 "caf\xc3\xa9 \x7f\x01",
                                 "# not a comment"};
    for (const char* text : texts)
    {
        SCOPED_TRACE(text);
        ASSERT_TRUE(Store->writeSettingString(Key, "Value", text));
        // A second store on the same folder has to take the value from disk, not from anything
        // Store may hold in memory.
        CUserSettingsStore reopened(Root + "/config", nullptr);
        std::string buffer(100, '\0');
        u32 size = 100;
        ASSERT_TRUE(reopened.readSettingValue(Key, "Value", &buffer[0], size));
        // The string is built from the returned size, so surplus or missing bytes show up; the
        // empty text must give size 0.
        EXPECT_EQ(std::string(buffer.data(), size), text);
    }
    EXPECT_TRUE(Logger.Lines.empty());
}

TEST_F(UserSettingsStore, NamesAreComparedWithoutCaseAndKeepTheirFirstCase)
{
    ASSERT_TRUE(Store->writeSettingString(Key, "HighScore", "10"));
    ASSERT_TRUE(Store->writeSettingString(Key, "highscore", "20"));
    ASSERT_TRUE(Store->writeSettingString(Key, "Na=me\n", "odd"));
    EXPECT_EQ(readString("HIGHSCORE"), "20");
    EXPECT_EQ(readString("na=ME\n"), "odd");
    // The second write replaced the value under the first spelling. In a name, "=" is written as
    // \x3D and a line break as \x0A, so neither can be taken for the separator or the end of the
    // line.
    EXPECT_EQ(readFile(keyFolder() + "/values"),
              "# Quillstone settings\nstring HighScore=20\nstring Na\\x3Dme\\x0A=odd\n");
}

TEST_F(UserSettingsStore, ReadsCopyOnlyWhatFitsAndNeverAddATerminator)
{
    ASSERT_TRUE(Store->writeSettingString(Key, "Name", "abcd"));
    char buffer[8];
    // The fill character shows which bytes a read touched: none on failure, and exactly four when
    // "abcd" fits.
    std::memset(buffer, '#', sizeof(buffer));
    EXPECT_FALSE(Store->readSettingString(Key, "Name", buffer, 3));
    EXPECT_EQ(std::string(buffer, 8), "########");
    EXPECT_FALSE(Store->readSettingString(Key, "Other", buffer, 8));
    EXPECT_FALSE(Store->readSettingString("Software\\Elsewhere", "Name", buffer, 8));
    EXPECT_EQ(std::string(buffer, 8), "########");
    EXPECT_TRUE(Store->readSettingString(Key, "Name", buffer, 4));
    EXPECT_EQ(std::string(buffer, 8), "abcd####");

    // The size goes in as the capacity, 2, and comes back as the length needed, 4.
    u32 size = 2;
    EXPECT_FALSE(Store->readSettingValue(Key, "Name", buffer, size));
    EXPECT_EQ(size, 4u) << "a too small buffer reports the size needed";
}

TEST_F(UserSettingsStore, Int32ValuesAreTheirOwnType)
{
    const s32 numbers[] = {0, 7, -1, INT_MIN, INT_MAX};
    for (s32 number : numbers)
    {
        ASSERT_TRUE(Store->writeSettingInt32(Key, "Level", number));
        // An arbitrary start value, so a read that succeeds without storing anything is noticed.
        s32 read = 12345;
        ASSERT_TRUE(Store->readSettingInt32(Key, "level", read));
        EXPECT_EQ(read, number);
        u32 bits = 0;
        u32 size = 4;
        ASSERT_TRUE(Store->readSettingValue(Key, "Level", &bits, size));
        EXPECT_EQ(size, 4u);
        // The raw value is the same 32 bits without a sign: -1 reads as 0xFFFFFFFF.
        EXPECT_EQ(bits, static_cast<u32>(number));
    }
    ASSERT_TRUE(Store->writeSettingString(Key, "Text", "5"));
    s32 read = 12345;
    // The string "5" is not converted to a number, and a failed read leaves the variable as it
    // was.
    EXPECT_FALSE(Store->readSettingInt32(Key, "Text", read));
    EXPECT_FALSE(Store->readSettingInt32(Key, "Missing", read));
    EXPECT_EQ(read, 12345);
}

TEST_F(UserSettingsStore, KeysArePrivateFoldersUnderTheConfigurationFolder)
{
    ASSERT_TRUE(Store->writeSettingString(Key, "Score", "1"));
    for (const std::string& folder : {Root + "/config", Root + "/config/Software", keyFolder()})
    {
        struct stat info;
        ASSERT_EQ(stat(folder.c_str(), &info), 0) << folder;
        // The mask drops the file type bits and keeps the permissions: folders are open to the
        // owner alone, and the file below is also not executable.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
    struct stat info;
    ASSERT_EQ(stat((keyFolder() + "/values").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(UserSettingsStore, PathsThatCannotNameAKeyAreRefused)
{
    // Empty parts, whether leading, trailing or doubled, are refused, as are parts that start with
    // a dot and a slash inside a part. Otherwise a key could climb out of the root or share a
    // folder with another key.
    const char* const paths[] = {"",           "Software\\\\Halvorn", "\\Software",
                                 "Software\\", "Software\\..\\..\\x", "Software\\.hidden",
                                 "Soft/ware"};
    for (const char* path : paths)
    {
        SCOPED_TRACE(path);
        EXPECT_FALSE(Store->writeSettingString(path, "Name", "1"));
        EXPECT_FALSE(Store->writeSettingInt32(path, "Name", 1));
        EXPECT_EQ(Store->getKeyFile(path), "");
    }
    EXPECT_FALSE(fs::exists(Root + "/config")) << "nothing was created";
}

TEST_F(UserSettingsStore, DefaultRootFollowsXdgConfigHome)
{
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const char* oldHome = std::getenv("HOME");
    // The values are copied because setenv may invalidate the pointers getenv returned.
    const std::string savedConfig = oldConfig ? oldConfig : "";
    const std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", "/home/someone", 1);

    struct SCase
    {
        const char* config;
        const char* expected;
    } cases[] = {
        {"/xdg/conf", "/xdg/conf/Software/Halvorn/QuillstoneApp/values"},
        {"relative/conf", "/home/someone/.config/Software/Halvorn/QuillstoneApp/values"},
        {nullptr, "/home/someone/.config/Software/Halvorn/QuillstoneApp/values"},
    };
    for (const SCase& c : cases)
    {
        if (c.config)
            setenv("XDG_CONFIG_HOME", c.config, 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        // Built inside the loop, after the variables are set, since the default root comes from
        // the environment. A relative XDG_CONFIG_HOME counts as unset and falls back to .config
        // under HOME.
        CUserSettingsStore store;
        EXPECT_EQ(store.getKeyFile(Key), c.expected);
    }

    // The old pointers are just tested for null here, which tells a variable that was unset from
    // one that was empty.
    oldConfig ? setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    oldHome ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

TEST_F(UserSettingsStore, AFailedOrInterruptedWriteKeepsThePreviousContent)
{
    struct SCase
    {
        const char* what;
        bool dieOnLimit;
    } cases[] = {{"disk full", false}, {"crash mid-write", true}};
    ASSERT_TRUE(Store->writeSettingString(Key, "Score", "old"));
    ASSERT_TRUE(Store->writeSettingString(Key, "Other", "kept"));
    // Comparing the whole file also catches damage to lines the failed write had no reason to
    // touch.
    const std::string before = readFile(keyFolder() + "/values");
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const int status = writeWithFileSizeLimit(c.dieOnLimit);
        if (c.dieOnLimit)
        {
            // The child must have died from the size limit; a normal exit would mean the write was
            // not interrupted.
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
        }
        else
        {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write reports failure";
        }
        EXPECT_EQ(readFile(keyFolder() + "/values"), before);
        EXPECT_EQ(readString("Score"), "old");
        EXPECT_EQ(readString("Other"), "kept");
    }
    // The crashed writer left its temporary file; the next write clears it away.
    ASSERT_TRUE(Store->writeSettingString(Key, "Score", "new"));
    EXPECT_EQ(folderEntries(keyFolder()), (std::vector<std::string>{".lock", "values"}));
    EXPECT_EQ(readString("Score"), "new");
}

TEST_F(UserSettingsStore, ABadLineIsNamedAndCopiedAsideWhileEveryGoodLineIsKept)
{
    struct SCase
    {
        const char* content;
        const char* line;
        const char* good; // the value of "Good" afterwards
    } cases[] = {
        {"garbage\n", "line 1 ", "<missing>"},
        {"string NoEquals\n", "line 1 ", "<missing>"},
        {"string Good=1\nint32 Level=abc\n", "line 2 ", "1"},
        {"int32 Level=99999999999\nstring Good=2\n", "line 1 ", "2"},
        {"# Quillstone settings\nstring Bad=\\q\nstring Good=3\nstring Cut=\\x4\n", "line 2 ", "3"},
        {"# Quillstone settings\nstring Good=4\nSTRING Upper=2\n", "line 3 ", "4"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.content);
        // Copies left by the previous case would upset the count of three entries below.
        fs::remove_all(keyFolder());
        writeFile(keyFolder() + "/values", c.content);
        Logger.Lines.clear();

        // This read is what parses the planted file, logs the problem and makes the copy.
        EXPECT_EQ(readString("Good"), c.good);
        ASSERT_EQ(Logger.Lines.size(), 1u);
        EXPECT_NE(Logger.Lines[0].find(std::string("could not parse ") + c.line), std::string::npos)
            << Logger.Lines[0];

        std::vector<std::string> names = folderEntries(keyFolder());
        ASSERT_EQ(names.size(), 3u);
        EXPECT_EQ(names[0], ".lock");
        EXPECT_EQ(names[1], "values");
        // rfind from position 0 tests for a prefix; the rest of the name varies.
        EXPECT_EQ(names[2].rfind("values.unreadable-", 0), 0u) << names[2];
        EXPECT_EQ(readFile(keyFolder() + "/" + names[2]), c.content);

        // The copy is made once: the file now holds only what could be read.
        EXPECT_EQ(readString("Good"), c.good);
        ASSERT_TRUE(Store->writeSettingString(Key, "Other", "fresh"));
        EXPECT_EQ(readString("Other"), "fresh");
        EXPECT_EQ(readString("Good"), c.good);
        EXPECT_EQ(folderEntries(keyFolder()).size(), 3u);
        EXPECT_EQ(Logger.Lines.size(), 1u);
    }
}

TEST_F(UserSettingsStore, AStoreTooLargeToBeOursIsMovedAside)
{
    writeFile(keyFolder() + "/values", "string Good=1\n");
    // Growing the file pads it with zero bytes to 65 MiB. The valid line is still at the front,
    // yet it reads as missing.
    fs::resize_file(keyFolder() + "/values", 65 * 1024 * 1024);
    EXPECT_EQ(readString("Good"), "<missing>");
    ASSERT_EQ(Logger.Lines.size(), 1u);
    EXPECT_NE(Logger.Lines[0].find("too large"), std::string::npos) << Logger.Lines[0];
    const std::vector<std::string> names = folderEntries(keyFolder());
    // Just the lock and the set-aside file remain: unlike a file with a bad line, this one is
    // moved, so no "values" is left.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1].rfind("values.unreadable-", 0), 0u) << names[1];
}

TEST_F(UserSettingsStore, ALinkInPlaceOfTheLockIsNeverFollowed)
{
    // The target does not exist, so opening the lock through the link with permission to create
    // would bring it into being.
    const std::string target = Root + "/elsewhere";
    fs::create_directories(keyFolder());
    fs::create_symlink(target, keyFolder() + "/.lock");
    ASSERT_TRUE(Store->writeSettingString(Key, "Score", "1"));
    EXPECT_FALSE(fs::exists(target)) << "the link's target was created";
    EXPECT_FALSE(fs::is_symlink(keyFolder() + "/.lock"));
    EXPECT_EQ(readString("Score"), "1");
}

TEST_F(UserSettingsStore, TwoUnreadableStoresInOneSecondAreBothKept)
{
    writeFile(keyFolder() + "/values", "first\n");
    EXPECT_EQ(readString("Any"), "<missing>");
    // Planting a second bad file straight away usually falls in the same second, so a name made
    // from the time alone would collide.
    writeFile(keyFolder() + "/values", "second\n");
    EXPECT_EQ(readString("Any"), "<missing>");
    // The lock, the current values file and two separate copies.
    EXPECT_EQ(folderEntries(keyFolder()).size(), 4u);
}

} // namespace
