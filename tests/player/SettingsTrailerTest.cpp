/*
 * Checks how player settings are read from a trailer in the last bytes of a file, and how they are
 * written back. A trailer built by hand, byte by byte, is the reference: the tests read it behind
 * other data, damage it in several ways and compare it with what encode produces. The fixture
 * supplies an Irrlicht device whose file system wraps byte arrays as files, while the text tests
 * call encode and decode directly on a buffer of SPlayerSettings::Size bytes.
 */
#include "player/SPlayerSettings.h"

#include "PlayerTestSupport.h"

#include <cstring>

using namespace irr;

namespace
{

class SettingsTrailerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The null driver gives a working file system without opening a window.
        SIrrlichtCreationParameters parameters;
        parameters.DriverType = video::EDT_NULL;
        Device = createDeviceEx(parameters);
    }
    void TearDown() override { Device->drop(); }

    //! Reads settings from bytes as if they were an executable file.
    bool readFrom(Bytes bytes, SPlayerSettings& settings)
    {
        // Taking bytes by value makes this reserve possible and keeps the buffer alive until the
        // file is dropped. The false passed below leaves the buffer's ownership with the vector.
        bytes.reserve(1); // a memory file needs a buffer, also for an empty file
        io::IReadFile* file = Device->getFileSystem()->createMemoryReadFile(
            bytes.data(), s32(bytes.size()), "exe", false);
        const bool found = settings.read(file);
        if (file)
            file->drop();
        return found;
    }

    IrrlichtDevice* Device = nullptr;
};

// Compares each setting with its default, so a failed read that leaves even one earlier value
// behind is noticed.
void expectDefaults(const SPlayerSettings& s)
{
    EXPECT_EQ(s.ArchiveOffset, 0u);
    EXPECT_EQ(s.ArchiveSize, 0u);
    EXPECT_EQ(s.WindowWidth, 640);
    EXPECT_EQ(s.WindowHeight, 480);
    EXPECT_FALSE(s.FullScreen);
    EXPECT_EQ(s.DriverType, 4);
    EXPECT_FALSE(s.Stencil);
    EXPECT_FALSE(s.VSync);
    EXPECT_EQ(s.ZBits, 16);
    EXPECT_EQ(s.ColourBits, 16);
    EXPECT_FALSE(s.AntiAlias);
    EXPECT_EQ(s.LoadingClearColour, 0u);
    EXPECT_EQ(s.LoadingText, "");
    EXPECT_EQ(s.Flags, 0);
}

// Bytes of a trailer with a recognisable value in every field, built by offset.
Bytes handMadeTrailer()
{
    Bytes t(SPlayerSettings::Size, 0);
    // Writes the low byte first whatever the host's byte order: 0x12349876 at offset 0 becomes 76
    // 98 34 12.
    auto put32 = [&](u32 at, u32 v)
    {
        for (int i = 0; i < 4; ++i)
            t[at + i] = u8(v >> (8 * i));
    };
    put32(0, 0x12349876);
    put32(4, 1234);
    put32(8, 5678);
    put32(12, 800);
    put32(16, 600);
    t[24] = 1;
    t[25] = 5;
    t[26] = 1;
    t[27] = 1;
    t[28] = 24;
    t[29] = 32;
    t[30] = 1;
    t[31] = 0xFF;
    put32(32, 0xFF102030);
    // Copies the 21 characters without a terminator; the zero fill of the vector ends the text.
    std::memcpy(&t[36], "Loading $PROGRESS$...", 21);
    // The text field covers offsets 36 to 290, which puts the flags at 291.
    t[291] = EPSF_DESKTOP_RESOLUTION | EPSF_HEAD_MOUNTED_DISPLAY;
    return t;
}

TEST_F(SettingsTrailerTest, ReadsEveryFieldAtItsOffset)
{
    // The 100 leading bytes stand for the executable, so the read succeeds only if the trailer is
    // located from the end of the file.
    Bytes file(100, 0xAB);
    const Bytes trailer = handMadeTrailer();
    file.insert(file.end(), trailer.begin(), trailer.end());
    SPlayerSettings s;
    ASSERT_TRUE(readFrom(file, s));
    EXPECT_EQ(s.ArchiveOffset, 1234u);
    EXPECT_EQ(s.ArchiveSize, 5678u);
    EXPECT_EQ(s.WindowWidth, 800);
    EXPECT_EQ(s.WindowHeight, 600);
    EXPECT_TRUE(s.FullScreen);
    EXPECT_EQ(s.DriverType, 5);
    EXPECT_TRUE(s.Stencil);
    EXPECT_TRUE(s.VSync);
    EXPECT_EQ(s.ZBits, 24);
    EXPECT_EQ(s.ColourBits, 32);
    EXPECT_TRUE(s.AntiAlias);
    EXPECT_EQ(s.LoadingClearColour, 0xFF102030u);
    EXPECT_EQ(s.LoadingText, "Loading $PROGRESS$...");
    EXPECT_EQ(s.Flags, EPSF_DESKTOP_RESOLUTION | EPSF_HEAD_MOUNTED_DISPLAY);

    // Encoding gives back the same bytes.
    u8 encoded[SPlayerSettings::Size];
    // Comparing whole trailers also covers bytes that no field check above looks at, such as the
    // 0xFF at offset 31 and the zeros after the text.
    s.encode(encoded);
    EXPECT_EQ(Bytes(encoded, encoded + sizeof(encoded)), trailer);
}

TEST_F(SettingsTrailerTest, FilesWithoutTrailerGiveTheDefaults)
{
    Bytes wrongMagic = handMadeTrailer();
    wrongMagic[0] ^= 1;
    Bytes shortFile = handMadeTrailer();
    // One byte less than a trailer: there is no room for a whole one.
    shortFile.erase(shortFile.begin());
    Bytes notAtEnd = handMadeTrailer();
    // With one byte appended, the last Size bytes start at the trailer's second byte, so the magic
    // is no longer where it is expected.
    notAtEnd.push_back(0);
    const struct
    {
        const char* Name;
        Bytes File;
    } cases[] = {{"empty", {}},
                 {"one byte short", shortFile},
                 {"wrong magic", wrongMagic},
                 {"trailer not at the end", notAtEnd}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        SPlayerSettings s;
        // A value that is not the default shows that a failed read resets the settings instead of
        // leaving them alone.
        s.WindowWidth = 1;
        EXPECT_FALSE(readFrom(c.File, s));
        expectDefaults(s);
    }
    SPlayerSettings s;
    EXPECT_FALSE(s.read(nullptr));
    expectDefaults(s);
}

TEST_F(SettingsTrailerTest, LoadingTextIsCutToFitWithItsZeroByte)
{
    const struct
    {
        const char* Name;
        std::string Text;
        std::string Stored;
    } cases[] = {
        {"fits", std::string(254, 'a'), std::string(254, 'a')},
        {"one too long", std::string(255, 'b'), std::string(254, 'b')},
        // A two-byte character across the limit is dropped whole.
        {"cut inside a character", std::string(253, 'c') + "\xC3\xA4", std::string(253, 'c')}};
    // The last case has 253 + 2 = 255 bytes. Cutting at 254 would keep half of the two-byte
    // character, so 253 bytes remain.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        SPlayerSettings s;
        s.LoadingText = c.Text.c_str();
        u8 bytes[SPlayerSettings::Size];
        s.encode(bytes);
        EXPECT_EQ(bytes[36 + 254], 0);
        SPlayerSettings back;
        ASSERT_TRUE(back.decode(bytes));
        EXPECT_EQ(std::string(back.LoadingText.c_str()), c.Stored);
    }

    // A trailer written elsewhere without the zero byte still reads at most 254 bytes.
    Bytes t = handMadeTrailer();
    // Fills offsets 36 to 290 and stops just before the flags, which leaves the text with no zero
    // byte of its own.
    std::memset(&t[36], 'x', 255);
    SPlayerSettings s;
    ASSERT_TRUE(s.decode(t.data()));
    EXPECT_EQ(s.LoadingText.size(), 254u);
}

} // namespace
