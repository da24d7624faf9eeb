/*
 * Builds small documents in memory, loads them and checks what embedded files leave behind:
 * textures in the video driver, entries in the warning receiver and scripts in a folder on disk.
 * The load helper drops the document before it returns, so these tests look only at things that
 * outlive it. A temporary folder per process holds the files that compete with embedded ones. Two
 * further subjects are the defaults of publish settings and the limit on the memory that decoded
 * images may take.
 */
#include "DocumentBytes.h"
#include "DocumentTestSupport.h"

#include "document/CTarnoDocument.h"
#include "record/CTarnoWarningAndErrorReceiver.h"

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace irr;

namespace
{

namespace fs = std::filesystem;

// A valid 1 x 1 BMP of 24 bits.
const std::vector<u8> OnePixelBmp = {
    'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,   1, 0, 24,
    0,   0,   0,  0, 0, 4, 0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0};

// Writes an empty chunk 1, then a chunk 12 with one chunk 13 per file: the kind, the name, the
// byte count and the raw bytes. With kind 8, the file "lib" holding "a()" becomes 8, "lib", 3 and
// those three bytes. All files of one document share the same kind.
std::vector<u8> documentWithFiles(const std::vector<std::pair<std::string, std::vector<u8>>>& files,
                                  int32_t kind)
{
    DocumentBytes b;
    b.header().chunk(1, [](DocumentBytes&) {});
    b.chunk(
        12,
        [&](DocumentBytes& e)
        {
            for (const auto& file : files)
                e.chunk(
                    13,
                    [&](DocumentBytes& f)
                    {
                        f.i32(kind).str(file.first).i32(static_cast<int64_t>(file.second.size()));
                        f.Data.insert(f.Data.end(), file.second.begin(), file.second.end());
                    });
        });
    return b.Data;
}

class EmbeddedFilesTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        Folder = fs::temp_directory_path() / ("qs-embedded-" + std::to_string(::getpid()));
        fs::create_directories(Folder);
    }
    void TearDown() override
    {
        fs::remove_all(Folder);
        DocumentTest::TearDown();
    }
    // Writes a file into the test folder and returns its full path. The stream is a temporary, so
    // the file is flushed and closed before the path is handed to a loader.
    std::string place(const std::string& name, const std::vector<u8>& bytes) const
    {
        const fs::path path = Folder / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    s32 load(const std::vector<u8>& bytes, const char* scriptFolder = nullptr,
             CTarnoWarningAndErrorReceiver* receiver = nullptr)
    {
        CTarnoDocument* document = new CTarnoDocument(Device, nullptr);
        document->setWarningReceiver(receiver);
        io::IReadFile* f = file(bytes);
        const s32 result = document->load(f, scriptFolder);
        f->drop();
        // Objects owned by the document may be gone after this, so callers get just the result
        // code.
        document->drop();
        return result;
    }
    fs::path Folder;
};

} // namespace

TEST_F(EmbeddedFilesTest, TexturesPreferTheDiskUnlessTheNameHasAHash)
{
    // Starts with the BMP signature but ends after five bytes, so it looks like a bitmap and
    // cannot be decoded.
    const std::vector<u8> garbage = {'B', 'M', 1, 2, 3};
    struct Case
    {
        std::string diskName; // empty: no file on disk
        std::vector<u8> embedded;
        bool registered;
    };
    const Case cases[] = {
        {"disk.bmp", garbage, true}, // the file on disk is used, the embedded copy ignored
        {"a#b.bmp", garbage, false}, // a name with "#" always takes the embedded bytes
        {"", OnePixelBmp, true},     // nothing on disk: the embedded bytes
        {"", garbage, false},        // malformed embedded bytes register nothing
    };
    for (const Case& c : cases)
    {
        // The disk file is always a valid image. In the "#" case a texture would therefore appear
        // if the loader took the file on disk instead of the embedded garbage.
        const std::string name =
            c.diskName.empty() ? (Folder / "absent.bmp").string() : place(c.diskName, OnePixelBmp);
        ASSERT_EQ(load(documentWithFiles({{name, c.embedded}}, 1)), 0);
        video::ITexture* texture = Device->getVideoDriver()->findTexture(name.c_str());
        EXPECT_EQ(texture != nullptr, c.registered) << name;
        // The last two cases share the name absent.bmp. Without this removal the texture of the
        // third case would still be found in the fourth, which expects none.
        if (texture)
            Device->getVideoDriver()->removeTexture(texture);
    }
}

TEST_F(EmbeddedFilesTest, ScriptsReachTheReceiverAndTheScriptFolder)
{
    const std::string folder = Folder.string();
    // Placed before loading, with content that differs from the embedded "kept", so that the check
    // below can tell which of the two survived.
    place("kept.js", {'o', 'l', 'd'});
    CTarnoWarningAndErrorReceiver* receiver = new CTarnoWarningAndErrorReceiver();
    const std::vector<u8> bytes = documentWithFiles(
        {{"lib", {'a', '(', ')'}}, {"kept", {'n', 'e', 'w'}}, {"../escape", {'x'}}}, 8);
    ASSERT_EQ(load(bytes, folder.c_str(), receiver), 0);

    // All three scripts are reported, including the one whose file already exists and the one
    // whose name leaves the folder; those two conditions affect writing to disk alone.
    ASSERT_EQ(receiver->getEntryCount(), 3u);
    EXPECT_EQ(receiver->getEntry(0)->Name, "lib");
    EXPECT_EQ(receiver->getEntry(0)->Text, "a()");
    EXPECT_EQ(receiver->getEntry(0)->Value, 0);
    receiver->drop();

    auto read = [](const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(read(Folder / "lib.js"), "a()");
    EXPECT_EQ(read(Folder / "kept.js"), "old") << "an existing script file is not replaced";
    // Joined to the folder, "../escape" would land one level up, so that is where the test looks.
    EXPECT_FALSE(fs::exists(Folder.parent_path() / "escape.js"))
        << "a name that leaves the folder is not written";
}

TEST_F(DocumentTest, PublishSettingsStartFromTheirDefaults)
{
    DocumentBytes b;
    b.header().chunk(1,
                     [](DocumentBytes& d)
                     {
                         d.chunk(20,
                                 [](DocumentBytes& p)
                                 {
                                     p.i32(1).str("Caption");
                                     // Of the values stored here just the 2.5 differs from zero,
                                     // and it is expected back as Hmd.Scale. The other settings
                                     // checked below, apart from the title, have no record in this
                                     // document and must come from the defaults.
                                     p.chunk(39, [](DocumentBytes& c)
                                             { c.i32(0).f32(2.5f).i32(0).i32(0).i32(0).i32(0); });
                                 });
                     });
    b.chunk(12, [](DocumentBytes&) {});
    CTarnoDocument* document = new CTarnoDocument(Device, nullptr);
    io::IReadFile* f = file(b.Data);
    ASSERT_EQ(document->load(f), 0);
    f->drop();
    const SPublishSettings& settings = document->getPublishSettings();
    EXPECT_EQ(settings.Title, "Caption");
    EXPECT_FLOAT_EQ(settings.Hmd.Scale, 2.5f);
    EXPECT_FALSE(settings.showsFrameRate()) << "without tag 37 the caption flags are 2";
    EXPECT_FALSE(settings.isPhysicsEnabled());
    EXPECT_EQ(settings.Caption.LoadingText, "Loading $PROGRESS$...");
    EXPECT_EQ(settings.Caption.LoadingColor.color, 0xFF000000u);
    EXPECT_EQ(settings.TargetA.Width, 640);
    EXPECT_EQ(settings.TargetB.Flags, 128);
    EXPECT_EQ(settings.TargetD.DriverType, 5);
    EXPECT_EQ(settings.TargetE.Values[1], 1);
    document->drop();
}

namespace
{

//! An 8-bit run-length BMP whose data is only the end-of-bitmap code: every pixel of the
//! declared size is decoded from two bytes.
std::vector<u8> emptyRunLengthBmp(u32 side)
{
    DocumentBytes b;
    // The file size is 54 header bytes, 1024 palette bytes and 2 data bytes, 1080 in all; the
    // pixel data starts at 54 + 1024 = 1078.
    b.raw("BM").i32(54 + 1024 + 2).i32(0).i32(54 + 1024);
    // The info header: 40 bytes long, side by side pixels, one plane, 8 bits per pixel,
    // compression 1 for 8-bit run lengths, 2 bytes of data and 256 palette colours.
    b.i32(40).i32(side).i32(side).u16(1).u16(8).i32(1).i32(2).i32(0).i32(0).i32(256).i32(0);
    // The palette: 256 entries of four bytes, all black.
    b.Data.resize(b.Data.size() + 1024, 0);
    b.u8(0).u8(1);
    return b.Data;
}

//! A PNG signature and header chunk declaring the size, without any image data.
std::vector<u8> headerOnlyPng(u32 side)
{
    std::vector<u8> png = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG stores numbers with the highest byte first, so 8192 (0x2000) is written as 0, 0, 0x20,
    // 0; width first, then height.
    for (int shift : {24, 16, 8, 0})
        png.push_back(static_cast<u8>(side >> shift));
    for (int shift : {24, 16, 8, 0})
        png.push_back(static_cast<u8>(side >> shift));
    // Bit depth 8 and colour type 6 (RGBA), three zero method bytes, then four zero bytes in the
    // place of the chunk's checksum.
    png.insert(png.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return png;
}

} // namespace

TEST_F(EmbeddedFilesTest, ImagesThatWouldDecodeBeyondTheDocumentsShareAreRefusedBeforeDecoding)
{
    // Each would take 256 MB from a few bytes; a document of a few kilobytes may hold 64 MB
    // of decoded images and 64 bytes for each of its own.
    std::vector<std::pair<std::string, std::vector<u8>>> files;
    for (int i = 0; i < 20; ++i)
    {
        // 8192 x 8192 pixels at four bytes each are 268435456 bytes, four times the 64 MB share.
        // The "#" in the names makes the loader take the embedded bytes without looking on disk.
        files.push_back({"#bomb" + std::to_string(i) + ".bmp", emptyRunLengthBmp(8192)});
        files.push_back({"#bomb" + std::to_string(i) + ".png", headerOnlyPng(8192)});
    }
    // 1024 x 1024 pixels at four bytes each are 4 MB. The two acceptable images come last on
    // purpose: they load only if the forty refused ones neither stopped the reading nor used up
    // the share.
    files.push_back({"#fits.bmp", emptyRunLengthBmp(1024)});
    files.push_back({"#small.bmp", OnePixelBmp});
    ASSERT_EQ(load(documentWithFiles(files, 1)), 0);
    video::IVideoDriver* driver = Device->getVideoDriver();
    for (const auto& file : files)
        EXPECT_EQ(driver->findTexture(file.first.c_str()) != nullptr,
                  file.first == "#fits.bmp" || file.first == "#small.bmp")
            << file.first;
}
