// The reader reads ahead through a window of its own: values that straddle the window's
// edges, long runs read past it, seeks back and forth and other readers of the same file
// all give the bytes the file holds at the reader's position. A file of the local file
// system is read at positions, a run the window does not hold and the window after it in
// one read: every test runs over both kinds of file.

#include "DocumentBytes.h"
#include "DocumentTestSupport.h"

#include "platform/CPosixReadFile.h"
#include "record/TarnoByteOrder.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>

using namespace irr;

namespace
{

//! One byte, then the numbers 0, 1, 2, ... as int32: every fourth window edge cuts a number.
std::vector<u8> countingFile(u32 count)
{
    DocumentBytes b;
    b.u8(0xAB);
    for (u32 i = 0; i < count; ++i)
        b.i32(i);
    return b.Data;
}

//! Where number i of countingFile starts.
long offsetOf(u32 i)
{
    return 1 + 4 * long(i);
}

//! A file of the local file system holding bytes, already unlinked: it lives as long as the
//! returned file. The caller drops it.
io::IReadFile* localFile(const std::vector<u8>& bytes)
{
    // A parameterized test's name holds a slash.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("qs-read-ahead-" + std::to_string(getpid()) + "-" + name))
                                 .string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    io::IReadFile* opened = platform::CPosixReadFile::open(path.c_str());
    std::filesystem::remove(path);
    return opened;
}

class ReadAheadTest : public DocumentTest, public ::testing::WithParamInterface<bool>
{
protected:
    //! A file over bytes of the kind the test runs with; the caller drops it.
    io::IReadFile* fileOf(const std::vector<u8>& bytes)
    {
        return GetParam() ? localFile(bytes) : file(bytes);
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(FileKinds, ReadAheadTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return info.param ? "LocalFile" : "MemoryFile"; });

TEST_P(ReadAheadTest, ValuesAndRunsAcrossTheReadAheadWindowReadAsStored)
{
    // Numbers per window.
    const u32 window = CTarnoDeserializer::WindowSize / 4;
    const u32 count = 4 * window;
    io::IReadFile* f = fileOf(countingFile(count));
    ASSERT_NE(f, nullptr);
    CTarnoDeserializer reader(f, Device, nullptr);
    EXPECT_EQ(reader.readUInt8(), 0xAB);

    // Runs of every kind in turn: single values, a run shorter than the window, one
    // reaching past the window's end, and one so long that most of it is read past the
    // window.
    const u32 runs[] = {1, 1, 3, 100, window / 2, window / 2 + 3, 1, 2 * window + 5};
    u32 next = 0;
    for (u32 run : runs)
    {
        SCOPED_TRACE(run);
        ASSERT_EQ(reader.getPosition(), offsetOf(next));
        if (run == 1)
        {
            EXPECT_EQ(reader.readInt32(), s32(next));
        }
        else
        {
            std::vector<s32> values(run, -1);
            ASSERT_TRUE(reader.readWords(values.data(), run * 4, 4));
            std::vector<s32> expected(run);
            std::iota(expected.begin(), expected.end(), s32(next));
            EXPECT_EQ(values, expected);
        }
        next += run;
    }
    EXPECT_EQ(reader.getPosition(), offsetOf(next));

    // Back into the window, before it, and far ahead of it.
    for (u32 i : {next - 2, 0u, 5u, count - 1, count / 2, 1u})
    {
        reader.seek(offsetOf(i));
        EXPECT_EQ(reader.readInt32(), s32(i)) << i;
    }
    f->drop();
}

TEST_P(ReadAheadTest, AnotherReaderOfTheFileNeitherDisturbsNorIsLeftBehind)
{
    const u32 count = CTarnoDeserializer::WindowSize / 2;
    io::IReadFile* f = fileOf(countingFile(count));
    ASSERT_NE(f, nullptr);
    {
        CTarnoDeserializer reader(f, Device, nullptr);
        reader.seek(offsetOf(10));
        EXPECT_EQ(reader.readInt32(), 10);
        // An embedded image is decoded through a view of the document's file.
        f->seek(offsetOf(count - 1));
        s32 last = 0;
        ASSERT_EQ(f->read(&last, 4), 4);
        EXPECT_EQ(last, s32(count - 1));
        reader.seek(offsetOf(count - 20));
        EXPECT_EQ(reader.readInt32(), s32(count - 20));
        reader.seek(offsetOf(11));
        EXPECT_EQ(reader.readInt32(), 11);
    }
    // The next reader of the file finds it where the reader stopped.
    EXPECT_EQ(f->getPos(), offsetOf(12));
    f->drop();
}

TEST_P(ReadAheadTest, AValueCutShortByTheFileEndKeepsTheBytesThereAndEndsTheFile)
{
    DocumentBytes b;
    b.i32(7).u16(0x0102);
    io::IReadFile* f = fileOf(b.Data);
    ASSERT_NE(f, nullptr);
    CTarnoDeserializer reader(f, Device, nullptr);
    EXPECT_EQ(reader.readInt32(), 7);
    EXPECT_EQ(reader.readInt32(), 0x0102);
    EXPECT_TRUE(reader.isAtEnd());
    EXPECT_EQ(reader.readInt32(), 0);
    u8 bytes[4] = {9, 9, 9, 9};
    EXPECT_FALSE(reader.readBytes(bytes, 4));
    f->drop();
}

TEST(ByteOrder, WordsAreReversedInPlaceWordByWord)
{
    u8 words[] = {1, 2, 3, 4, 5, 6, 7, 8};
    TarnoByteOrder::reverseWords(words, 2, 4);
    EXPECT_EQ(std::vector<u8>(words, words + 8), (std::vector<u8>{4, 3, 2, 1, 8, 7, 6, 5}));
    TarnoByteOrder::reverseWords(words, 4, 2);
    EXPECT_EQ(std::vector<u8>(words, words + 8), (std::vector<u8>{3, 4, 1, 2, 7, 8, 5, 6}));
    // Whatever the machine, stored bytes give the value they encode.
    const u8 stored[] = {0x78, 0x56, 0x34, 0x12};
    EXPECT_EQ(TarnoByteOrder::fromLittleEndian<u32>(stored), 0x12345678u);
}
