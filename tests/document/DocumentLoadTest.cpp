/*
 * Builds documents byte by byte with DocumentBytes and feeds them to the document loader and the
 * deserializer through in-memory files. Whole-document tests check the load result, the scenes
 * kept and the current scene index. The reader tests check single values: string counts, reads
 * that run out of data, and file names resolved against the document's folder. Most run a table of
 * cases with a new file for each, so no read position carries over.
 */
#include "DocumentBytes.h"
#include "DocumentTestSupport.h"

#include "document/CTarno3DScene.h"
#include "document/CTarnoDocument.h"
#include "document/CTarnoPanoramaScene.h"

using namespace irr;

namespace
{

// The smallest input these tests load successfully: a header, chunk 1 holding one scene of type 0,
// and an empty chunk 12.
std::vector<u8> minimalDocument(const std::string& tag, const std::string& version)
{
    DocumentBytes b;
    b.header(tag, version).chunk(1, [](DocumentBytes& d) { d.scene(0, "only"); });
    b.chunk(12, [](DocumentBytes&) {});
    return b.Data;
}

} // namespace

TEST_F(DocumentTest, LoadResultFollowsHeaderTagVersionAndFirstChunk)
{
    struct Case
    {
        const char* tag;
        const char* version;
        s32 result;
    };
    // The last letter of the tag may be n or N, while the rest must match in case. Versions up to
    // 0510 load, and higher ones give 1. A wrong tag gives 2.
    const Case cases[] = {
        {"tarn", "0510", 0}, {"tarN", "0510", 0}, {"tarx", "0510", 2}, {"TARN", "0510", 2},
        {"tarn", "0509", 0}, {"tarn", "0511", 1}, {"tarn", "0600", 1}, {"tarn", "0500", 0},
    };
    for (const Case& c : cases)
    {
        CTarnoDocument* document = new CTarnoDocument(Device, nullptr);
        io::IReadFile* f = file(minimalDocument(c.tag, c.version));
        EXPECT_EQ(document->load(f), c.result) << c.tag << " " << c.version;
        // A refused document must be left without scenes, not half filled.
        EXPECT_EQ(document->getSceneCount(), c.result == 0 ? 1u : 0u) << c.tag << c.version;
        f->drop();
        document->drop();
    }

    CTarnoDocument* document = new CTarnoDocument(Device, nullptr);
    EXPECT_EQ(document->load(nullptr), 3);
    DocumentBytes wrongFirst;
    // The header is valid, but chunk 2 comes where chunk 1 has to be first. This gives the same
    // result as a wrong tag, and so does a file that ends after its header.
    wrongFirst.header().chunk(2, [](DocumentBytes& d) { d.i32(0); });
    io::IReadFile* f = file(wrongFirst.Data);
    EXPECT_EQ(document->load(f), 2);
    f->drop();
    DocumentBytes headerOnly;
    headerOnly.header();
    f = file(headerOnly.Data);
    EXPECT_EQ(document->load(f), 2);
    f->drop();
    document->drop();
}

TEST_F(DocumentTest, ScenesOfUnknownTypeLeaveNoGapAndTheCurrentIndexIsChecked)
{
    struct Case
    {
        int currentIndex; // -2: no tag 1004
        s32 expectedIndex;
    };
    // The stored index is compared with the number of scenes kept, not the number in the file: 2
    // would fit the three scenes written, but only two are loaded, so it becomes 0, as does 7. A
    // negative index such as -5 is kept as stored, and without the tag the index is -1.
    for (const Case& c : {Case{-2, -1}, Case{2, 0}, Case{1, 1}, Case{7, 0}, Case{-5, -5}})
    {
        DocumentBytes b;
        b.header().chunk(1,
                         [&](DocumentBytes& d)
                         {
                             d.scene(0, "first").scene(5, "skipped").scene(1, "second");
                             d.chunk(28, [](DocumentBytes& s) { s.i32(7).str("var x = 1;"); });
                             // The loader has to pass over this chunk's 8-byte body by its length,
                             // or it would not find the 1004 chunk behind it.
                             d.chunk(777, [](DocumentBytes& s) { s.i32(1).i32(2); });
                             if (c.currentIndex != -2)
                                 d.chunk(1004, [&](DocumentBytes& s) { s.i32(c.currentIndex); });
                         });
        CTarnoDocument* document = new CTarnoDocument(Device, nullptr);
        io::IReadFile* f = file(b.Data, "folder/doc.qsd");
        ASSERT_EQ(document->load(f), 0);
        f->drop();
        ASSERT_EQ(document->getSceneCount(), 2u);
        EXPECT_EQ(document->getScene(0)->getType(), 0);
        EXPECT_EQ(document->getScene(0)->getName(), "first");
        EXPECT_EQ(document->getScene(0)->getBackgroundColor().color, 0xFF102030u);
        // The scene of type 5 is dropped and the next one moves up, so "second" is at index 1
        // although it was written third.
        EXPECT_EQ(document->getScene(1)->getType(), 1);
        EXPECT_EQ(document->getScene(1)->getName(), "second");
        EXPECT_EQ(document->getScene(-1), nullptr);
        EXPECT_EQ(document->getScene(2), nullptr);
        EXPECT_NE(document->getScene(0)->getSceneManager(),
                  document->getScene(1)->getSceneManager());
        EXPECT_EQ(document->getCurrentSceneIndex(), c.expectedIndex) << c.currentIndex;
        // For the negative indexes both sides are expected to be null, as getScene checks its
        // range.
        EXPECT_EQ(document->getCurrentScene(), document->getScene(c.expectedIndex));
        EXPECT_EQ(document->getGlobalScript(), "var x = 1;");
        EXPECT_EQ(document->getFileName(), "folder/doc.qsd");
        document->drop();
    }
}

TEST_F(DocumentTest, StringCountsAreCheckedAgainstTheLimit)
{
    struct Case
    {
        int64_t count;
        const char* expected;
        long position; // after the read
    };
    // The file: count, then "abc".
    const Case cases[] = {
        {0, "", 4},
        {3, "abc", 7},
        {104857600, "abc", 7},      // accepted; delivers what the file holds
        {104857601, "previous", 4}, // rejected: only the count is consumed
        {-1, "previous", 4},
    };
    for (const Case& c : cases)
    {
        DocumentBytes b;
        b.i32(c.count).raw("abc");
        io::IReadFile* f = file(b.Data);
        CTarnoDeserializer reader(f, Device, nullptr);
        core::stringc target = "previous";
        reader.readString(target);
        EXPECT_EQ(target, c.expected) << c.count;
        EXPECT_EQ(reader.getPosition(), c.position) << c.count;
        f->drop();
    }
}

TEST_F(DocumentTest, ShortReadsKeepTheStartValuesOfColoursAndBoxes)
{
    DocumentBytes b;
    // Only 8 bytes, enough for two of the four floats of a colour or two of the six of a box.
    b.f32(0.5f).f32(0.25f);
    io::IReadFile* f = file(b.Data);
    CTarnoDeserializer colourReader(f, Device, nullptr);
    const video::SColorf colour = colourReader.readColorf();
    EXPECT_FLOAT_EQ(colour.r, 0.5f);
    EXPECT_FLOAT_EQ(colour.g, 0.25f);
    EXPECT_FLOAT_EQ(colour.b, 0.f);
    EXPECT_FLOAT_EQ(colour.a, 1.f);
    // Reads the same two floats again as a box. They replace the X and Y of the lower corner, and
    // the rest keeps the starting box from -1 to 1.
    colourReader.rewind();
    const core::aabbox3df box = colourReader.readBox3();
    EXPECT_EQ(box.MinEdge, core::vector3df(0.5f, 0.25f, -1.f));
    EXPECT_EQ(box.MaxEdge, core::vector3df(1.f, 1.f, 1.f));
    f->drop();
}

TEST_F(DocumentTest, FileNamesResolveAgainstTheDocumentFolder)
{
    struct Case
    {
        const char* document;
        const char* stored;
        const char* expected;
    };
    // Relative names get the document's folder in front, with backslashes turned into slashes. A
    // document without a folder adds nothing. Absolute names stay as they are, and so do names
    // that start with # and go on, while a lone # counts as an ordinary file name.
    const Case cases[] = {
        {"C:\\games\\doc.qsd", "tex.png", "C:/games/tex.png"},
        {"data/doc.qsd", "sub/tex.png", "data/sub/tex.png"},
        {"archive", "tex.png", "tex.png"},
        {"data/doc.qsd", "#internal", "#internal"},
        {"data/doc.qsd", "#", "data/#"},
        {"data/doc.qsd", "D:/abs.png", "D:/abs.png"},
        {"data/doc.qsd", "/abs/tex.png", "/abs/tex.png"},
        {"data/doc.qsd", "", ""},
    };
    for (const Case& c : cases)
    {
        DocumentBytes b;
        b.str(c.stored);
        io::IReadFile* f = file(b.Data, c.document);
        CTarnoDeserializer reader(f, Device, nullptr);
        EXPECT_EQ(reader.readFileName(), c.expected) << c.document << " " << c.stored;
        f->drop();
    }
}
