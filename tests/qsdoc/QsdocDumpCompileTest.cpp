/*
 * Checks that turning a binary document into JSON and back loses nothing, and that bad input ends
 * in a plain error. The tests built on the fixture write files into a folder of their own, run the
 * built program through the shell and judge its exit status, its error text and the files it
 * leaves. The other tests call the dumper, the compiler and the float functions in process, which
 * keeps thousands of rounds cheap. One hand-encoded document feeds the round trip, the truncations
 * and the byte flips, so a change to it touches the expectations of several tests.
 */
#include "tests/document/DocumentBytes.h"
#include "tools/qsdoc/CDocumentCompiler.h"
#include "tools/qsdoc/CDocumentDumper.h"
#include "tools/qsdoc/CQsdocError.h"
#include "tools/qsdoc/QsdocJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/wait.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

using nlohmann::json;

namespace
{

namespace fs = std::filesystem;

// Outcome of one run of the program. Status stays -1 when the shell itself did not exit normally,
// so it can never be mistaken for a real exit status.
struct SRun
{
    int Status = -1;
    bool Signalled = false;
    std::string Error;
};

// Gives each test a folder that is removed again even when an assertion fails, since TearDown
// still runs then. All file names in the tests are relative to it and go through path.
class QsdocTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name together keep the folders apart when several test
        // processes run at once.
        Folder = fs::temp_directory_path() /
                 ("qsdoc-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(Folder);
    }
    void TearDown() override { fs::remove_all(Folder); }

    std::string path(const std::string& name) const { return (Folder / name).string(); }

    void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream out(path(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // A missing file gives an empty vector and no error, so callers compare the result with the
    // bytes they expect.
    std::vector<uint8_t> readFile(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    }

    //! Runs qsdoc with the arguments; stdout is discarded, stderr kept.
    SRun qsdoc(const std::string& arguments) const
    {
        const std::string errors = path("stderr.txt");
        // Arguments and paths reach the shell unquoted, so file names used with this helper must
        // be free of blanks and shell characters.
        const std::string command =
            std::string(QS_BINARY_DIR) + "/qsdoc " + arguments + " > /dev/null 2> " + errors;
        const int raw = std::system(command.c_str());
        SRun run;
        // A crash can show in two ways. If the shell was replaced by the program, the signal is in
        // the wait status; if the shell waited for it, the shell exits with 128 plus the signal
        // number, so a SIGSEGV (11) arrives as 139.
        run.Signalled = WIFSIGNALED(raw) || (WIFEXITED(raw) && WEXITSTATUS(raw) >= 128);
        run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(errors);
        run.Error.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return run;
    }

    // Dumps through the program and parses the file it wrote. A failed run is recorded first with
    // its error text; parsing an absent or empty file then throws, which also ends the test.
    json dump(const std::string& name)
    {
        const SRun run = qsdoc("dump " + path(name) + " -o " + path("dump.json"));
        EXPECT_EQ(run.Status, 0) << run.Error;
        std::ifstream in(path("dump.json"));
        return json::parse(in);
    }

    fs::path Folder;
};

//! A document with every chunk kind, encoded from the format description alone.
std::vector<uint8_t> everyChunkDocument()
{
    // Tag and version differ from the "tarn" and "0510" that the compiler fills in for a missing
    // header, so a compiler that ignored the given header would fail the byte comparison. Most
    // numbers within a chunk differ from their neighbours, which makes swapped fields visible.
    DocumentBytes b;
    b.header("tarN", "0509")
        .chunk(
            1,
            [](DocumentBytes& d)
            {
                d.chunk(
                    20,
                    [](DocumentBytes& p)
                    {
                        p.i32(3).str("Title");
                        p.chunk(21,
                                [](DocumentBytes& c)
                                {
                                    // The text at the end of this chunk depends on the flags: bit
                                    // 8 is set in 4 | 8 = 12, so a string has to follow the four
                                    // flag bytes.
                                    c.i32(800).i32(600).i32(4).i32(32).i32(1).i32(24).i32(4 | 8);
                                    c.u8(1).u8(0).u8(0).u8(1).str("a-text");
                                });
                        p.chunk(22, [](DocumentBytes& c)
                                { c.i32(1).i32(2).i32(3).i32(4).i32(1).str("img.png"); });
                        p.chunk(35, [](DocumentBytes& c)
                                { c.i32(1).i32(2).i32(3).i32(4).i32(5).str("c").i32(6); });
                        p.chunk(36,
                                [](DocumentBytes& c) {
                                    c.i32(1)
                                        .i32(2)
                                        .i32(3)
                                        .i32(4)
                                        .i32(5)
                                        .i32(6)
                                        .i32(7)
                                        .u8(0)
                                        .u8(1)
                                        .u8(0)
                                        .u8(0);
                                });
                        // The second number ends up in a field called reserved. Its nonzero 9
                        // proves that the value is carried through and not reset.
                        p.chunk(37, [](DocumentBytes& c)
                                { c.i32(3).i32(9).i32(0xFF00FF00).str("Loading"); });
                        p.chunk(38,
                                [](DocumentBytes& c) {
                                    c.i32(1).i32(2).i32(3).i32(4).i32(5).str("x").str("y").str("z");
                                });
                        p.chunk(39, [](DocumentBytes& c)
                                { c.i32(1).f32(1.25f).i32(2).i32(3).i32(4).i32(5); });
                    });
                // The scene helper also writes the scene header, so the five chunks added here
                // turn up in the dump after an item with the name and the background.
                d.scene(0, "world",
                        [](DocumentBytes& s)
                        {
                            s.chunk(24, [](DocumentBytes& c)
                                    { c.i32(4).i32(256).i32(1000).f32(0.8f).i32(1).u8(0).u8(1); });
                            s.chunk(1007, [](DocumentBytes& c) { c.vec3(1, 2, 3).vec3(4, 5, 6); });
                            s.chunk(1008, [](DocumentBytes& c) { c.f32(-9.5f); });
                            s.chunk(
                                8,
                                [](DocumentBytes& t)
                                {
                                    t.chunk(
                                        9,
                                        [](DocumentBytes& root)
                                        {
                                            root.nodeRecord("smng", -1, "root");
                                            // Chunk 10 is read by the type of its node: these four
                                            // floats become the ambient colour of the smng root,
                                            // while the same chunk id under the fmsh node below
                                            // stays raw bytes.
                                            root.chunk(10, [](DocumentBytes& c)
                                                       { c.f32(0.5f).f32(0.25f).f32(0).f32(1); });
                                            root.chunk(9,
                                                       [](DocumentBytes& n)
                                                       {
                                                           n.nodeRecord("fmsh", 12, "crate", false);
                                                           n.chunk(10, [](DocumentBytes& c)
                                                                   { c.i32(77); });
                                                           n.chunk(11, [](DocumentBytes& m)
                                                                   { m.material(13, 0x80402010); });
                                                           n.chunk(25, [](DocumentBytes& c)
                                                                   { c.i32(107).u8(0xAB); });
                                                           n.chunk(31, [](DocumentBytes& c)
                                                                   { c.u8(1).u8(2); });
                                                           // No name belongs to this id, so the dump must show
                                                           // the bare number 600 and keep the payload byte.
                                                           n.chunk(600, [](DocumentBytes& c)
                                                                   { c.u8(9); });
                                                       });
                                        });
                                });
                        });
                d.scene(1, "pano",
                        [](DocumentBytes& s)
                        {
                            s.chunk(1002, [](DocumentBytes& c) { c.i32(32).i32(33); });
                            s.chunk(1005, [](DocumentBytes& c) { c.i32(1).i32(100).u8(1); });
                            s.chunk(1006, [](DocumentBytes& c) { c.str("sky.jpg"); });
                        });
                // Written by hand because 5 is a scene type whose content is not split into items.
                // The three bytes after the type must come out as raw data.
                d.chunk(2, [](DocumentBytes& s) { s.i32(5).u8(1).u8(2).u8(3); });
                d.chunk(28, [](DocumentBytes& c) { c.i32(0).str("go();"); });
                d.chunk(1004, [](DocumentBytes& c) { c.i32(1); });
            });
    b.chunk(12,
            [](DocumentBytes& e)
            {
                // An embedded file is kind, name, byte count and content. Kind 1 is dumped as
                // base64, whereas kind 8 in the next entry is a script and is dumped as readable
                // text.
                e.chunk(13, [](DocumentBytes& f)
                        { f.i32(1).str("#tex.png").i32(3).u8(0xFF).u8(0).u8(0x80); });
                e.chunk(13, [](DocumentBytes& f) { f.i32(8).str("lib").i32(4).raw("f();"); });
            });
    return b.Data;
}

} // namespace

// The field checks find values put under a wrong name, which a round trip alone would miss if
// dumper and compiler shared the mistake. The byte comparison at the end finds what the field
// checks leave out.
TEST_F(QsdocTest, DumpShowsEveryFieldOfAnIndependentlyEncodedDocumentAndCompileRestoresIt)
{
    const std::vector<uint8_t> bytes = everyChunkDocument();
    writeFile("doc.qsd", bytes);
    const json d = dump("doc.qsd");

    EXPECT_EQ(d["header"]["tag"], "tarN");
    EXPECT_EQ(d["header"]["version"], "0509");
    const json& items = d["document"];
    ASSERT_EQ(items.size(), 6u);

    const json& settings = items[0];
    EXPECT_EQ(settings["chunk"], "publishSettings");
    EXPECT_EQ(settings["value0"], 3);
    EXPECT_EQ(settings["title"], "Title");
    const json& parts = settings["items"];
    ASSERT_EQ(parts.size(), 7u);
    // The whole object is compared, so a surplus field such as leftover raw bytes fails the test
    // as well as a missing one.
    const json targetA = {{"chunk", "targetA"}, {"width", 800},    {"height", 600},
                          {"driverType", 4},    {"colorBits", 32}, {"value", 1},
                          {"zBufferBits", 24},  {"flags", 12},     {"flag1", true},
                          {"flag2", false},     {"flag3", false},  {"flag4", true},
                          {"text", "a-text"}};
    EXPECT_EQ(parts[0], targetA);
    EXPECT_EQ(parts[1]["flags"], 1);
    EXPECT_EQ(parts[1]["image"], "img.png");
    EXPECT_EQ(parts[2]["text"], "c");
    EXPECT_EQ(parts[2]["value4"], 6);
    EXPECT_EQ(parts[3]["value2"], 7);
    EXPECT_EQ(parts[3]["flag2"], true);
    EXPECT_EQ(parts[4]["flags"], 3);
    EXPECT_EQ(parts[4]["reserved"], 9);
    EXPECT_EQ(parts[4]["loadingColor"], "0xFF00FF00");
    EXPECT_EQ(parts[4]["loadingText"], "Loading");
    EXPECT_EQ(parts[5]["text3"], "z");
    EXPECT_EQ(parts[5]["value5"], 5);
    EXPECT_EQ(parts[6]["scale"], 1.25);
    EXPECT_EQ(parts[6]["value4"], 5);

    const json& world = items[1];
    EXPECT_EQ(world["sceneType"], 0);
    const json& worldItems = world["items"];
    ASSERT_EQ(worldItems.size(), 5u);
    EXPECT_EQ(worldItems[0]["name"], "world");
    EXPECT_EQ(worldItems[0]["background"], "0xFF102030");
    // Equality with the double 0.8 holds because floats are dumped as their shortest decimal. A
    // float32 0.8 merely widened to double would read about 0.800000012 and differ.
    EXPECT_EQ(worldItems[1]["setting4"], 0.8);
    EXPECT_EQ(worldItems[1]["flag2"], true);
    // The JSON library compares integers and floating point numbers by value, so the integers here
    // match the dumped 4.0, 5.0 and 6.0.
    EXPECT_EQ(worldItems[2]["target"], json({4, 5, 6}));
    EXPECT_EQ(worldItems[3]["value"], -9.5);
    const json& root = worldItems[4]["items"][0];
    EXPECT_EQ(root["type"], "smng");
    EXPECT_EQ(root["items"][0]["ambient"], json({0.5, 0.25, 0, 1}));
    const json& crate = root["items"][1];
    EXPECT_EQ(crate["type"], "fmsh");
    EXPECT_EQ(crate["id"], 12);
    EXPECT_EQ(crate["name"], "crate");
    EXPECT_EQ(crate["position"], json({1, 2, 3}));
    EXPECT_EQ(crate["rotation"], json({10, 20, 30}));
    EXPECT_EQ(crate["visible"], false);
    EXPECT_EQ(crate["culling"], 1);
    const json& crateItems = crate["items"];
    ASSERT_EQ(crateItems.size(), 5u);
    // The payload was the 32-bit number 77, stored low byte first as 4D 00 00 00, and these four
    // bytes encode to this text.
    EXPECT_EQ(crateItems[0]["data"]["base64"], "TQAAAA==");
    EXPECT_EQ(crateItems[1]["type"], 13);
    EXPECT_EQ(crateItems[1]["diffuse"], "0x80402010");
    EXPECT_EQ(crateItems[1]["gouraud"], true);
    EXPECT_EQ(crateItems[1]["layers"][3]["bilinear"], true);
    EXPECT_EQ(crateItems[2]["typeId"], 107);
    EXPECT_EQ(crateItems[2]["data"]["base64"], "qw==");
    EXPECT_EQ(crateItems[3]["chunk"], "metadata");
    EXPECT_EQ(crateItems[4]["chunk"], 600);

    const json& pano = items[2]["items"];
    EXPECT_EQ(pano[1]["value2"], 33);
    EXPECT_EQ(pano[2]["flag"], true);
    EXPECT_EQ(pano[3]["texture"], "sky.jpg");
    EXPECT_EQ(items[3]["sceneType"], 5);
    EXPECT_EQ(items[3]["data"]["base64"], "AQID");
    EXPECT_EQ(items[4]["script"], "go();");
    EXPECT_EQ(items[5]["index"], 1);

    const json& files = d["embeddedFiles"];
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0]["kindName"], "texture");
    EXPECT_EQ(files[0]["name"], "#tex.png");
    EXPECT_EQ(files[0]["size"], 3);
    EXPECT_EQ(files[0]["data"]["base64"], "/wCA");
    EXPECT_EQ(files[1]["kindName"], "script");
    EXPECT_EQ(files[1]["text"], "f();");

    // Compiles the very file that the dump helper left in the folder, so the text form on disk is
    // part of the round trip.
    const SRun compiled = qsdoc("compile " + path("dump.json") + " -o " + path("again.qsd"));
    ASSERT_EQ(compiled.Status, 0) << compiled.Error;
    EXPECT_EQ(readFile("again.qsd"), bytes) << "dump then compile gives the same bytes";
}

// The JSON names the file without a folder while the program runs in the test's working directory,
// so the compile succeeds only if the name is looked up beside scene.json.
TEST_F(QsdocTest, CompileTakesEmbeddedFilesFromPathsNextToTheJson)
{
    writeFile("shader.js", {'r', 'u', 'n', '(', ')', ';'});
    // The explicit json::array calls keep each list a one-element array; bare nested braces could
    // be taken for an object or an array of another depth.
    const json scene = {{"header", {{"tag", "tarn"}, {"version", "0510"}}},
                        {"document", json::array({{{"chunk", "currentScene"}, {"index", 0}}})},
                        {"embeddedFiles", json::array({{{"chunk", "file"},
                                                        {"kind", "script"},
                                                        {"name", "shader"},
                                                        {"file", "shader.js"}}})}};
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the program starts.
    std::ofstream(path("scene.json")) << scene.dump();
    const SRun run = qsdoc("compile " + path("scene.json") + " -o " + path("out.qsd"));
    ASSERT_EQ(run.Status, 0) << run.Error;
    const json d = dump("out.qsd");
    EXPECT_EQ(d["embeddedFiles"][0]["text"], "run();");
    // The kind was given by name and is stored as the number 8, the same number the hand-encoded
    // script file uses.
    EXPECT_EQ(d["embeddedFiles"][0]["kind"], 8);
    EXPECT_EQ(d["header"]["reserved"], 0);
}

TEST(QsdocDumper, TruncatedAndFlippedDocumentsGiveAnErrorOrAFaithfulDump)
{
    const std::vector<uint8_t> bytes = everyChunkDocument();
    size_t documentEnd = 0;
    // The file header takes 12 bytes and the chunk id 2, so the length of the document chunk is at
    // offset 14 and its content starts at 18. Copying 4 bytes into the zeroed size_t gives the
    // right value on a little-endian machine.
    std::memcpy(&documentEnd, &bytes[14], 4);
    documentEnd += 18;
    // Every truncation breaks a chunk, except the one right after the document chunk.
    for (size_t size = 0; size < bytes.size(); ++size)
    {
        const std::vector<irr::u8> cut(bytes.begin(), bytes.begin() + size);
        bool failed = false;
        try
        {
            CDocumentDumper(cut).dump();
        }
        catch (const CQsdocError&)
        {
            failed = true;
        }
        // Works in both directions: a cut that goes unnoticed fails, and so does an error for the
        // one cut that leaves a complete document without embedded files.
        EXPECT_EQ(failed, size != documentEnd) << "truncated at " << size;
    }
    // The fixed seed makes the engine give the same numbers in each run, so the round number in a
    // failure message is enough to reproduce it.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round)
    {
        std::vector<irr::u8> flipped(bytes.begin(), bytes.end());
        // The mask lies between 1 and 255 and is never 0, so a flip does change its byte. Two
        // flips may still hit the same position.
        for (int flips = 0; flips < 3; ++flips)
            flipped[random() % flipped.size()] ^= static_cast<uint8_t>(1 + random() % 255);
        try
        {
            // Going through text is part of the check. The JSON library throws its own exception
            // on a string that is not UTF-8, which the handler below does not catch, so damaged
            // names must already be represented in another way by the dumper.
            const qsdoc::json dumped = qsdoc::json::parse(CDocumentDumper(flipped).dump().dump());
            // A damaged document may still be well formed. Then the dump must hold each of its
            // bytes, including those in fields with senseless values.
            EXPECT_EQ(CDocumentCompiler("").compile(dumped), flipped) << "round " << round;
        }
        catch (const CQsdocError&)
        {
        }
    }
}

TEST(QsdocDumper, PublishSettingsAndSceneChunksTakeTheirFormsFromTheirDescriptions)
{
    // Left-out fields take the record's defaults; conditional fields follow their flags.
    const json given = json::parse(R"({"header": {"tag": "tarn", "version": "0510"},
        "document": [{"chunk": "publishSettings", "title": "T", "items": [
            {"chunk": "targetA", "flags": 8, "text": "shown"}, {"chunk": "caption"}]},
          {"chunk": "scene", "sceneType": 1, "items": [
            {"chunk": "sceneHeader", "name": "p"}, {"chunk": "panoramaView", "flag": false}]}]})");
    // Only the title, one set of flags, a text, a name and a false flag are given besides the
    // structure. The flags value 8 is what permits the text; without it the compiler refuses that
    // field.
    const std::vector<irr::u8> bytes = CDocumentCompiler("").compile(given);
    const json dumped = CDocumentDumper(bytes).dump();
    const json& settings = dumped["document"][0];
    EXPECT_EQ(settings["value0"], 1);
    EXPECT_EQ(settings["items"][0]["width"], 640);
    EXPECT_EQ(settings["items"][0]["zBufferBits"], 16);
    EXPECT_EQ(settings["items"][0]["text"], "shown");
    EXPECT_EQ(settings["items"][1]["flags"], 2);
    EXPECT_EQ(settings["items"][1]["loadingText"], "Loading $PROGRESS$...");
    const json& panorama = dumped["document"][1]["items"];
    EXPECT_EQ(panorama[0]["background"], "0x00000000");
    // Comparing the complete object shows that value3 and value4 were filled in while the given
    // false was not replaced by a default.
    EXPECT_EQ(panorama[1],
              json({{"chunk", "panoramaView"}, {"value3", 1}, {"value4", 100}, {"flag", false}}));

    // A part too short for its fields stays raw; bytes after the fields are kept as extra.
    DocumentBytes odd;
    odd.header().chunk(1,
                       [](DocumentBytes& d)
                       {
                           d.chunk(20,
                                   [](DocumentBytes& p)
                                   {
                                       p.i32(1).str("");
                                       // Four bytes cannot hold the seven numbers this chunk
                                       // starts with. The dump therefore falls back to the numeric
                                       // id and the raw bytes: 800 is 20 03 00 00, or "IAMAAA=="
                                       // in base64.
                                       p.chunk(21, [](DocumentBytes& c) { c.i32(800); });
                                       // Six 4-byte fields use up 24 bytes, and the single byte 7
                                       // left over has to appear as extra.
                                       p.chunk(
                                           39, [](DocumentBytes& c)
                                           { c.i32(0).f32(2).i32(0).i32(0).i32(0).i32(0).u8(7); });
                                   });
                       });
    const json oddDump = CDocumentDumper(odd.Data).dump();
    const json& parts = oddDump["document"][0]["items"];
    EXPECT_EQ(parts[0]["chunk"], 21);
    EXPECT_EQ(parts[0]["data"]["base64"], "IAMAAA==");
    EXPECT_EQ(parts[1]["scale"], 2.0);
    EXPECT_EQ(parts[1]["extra"]["base64"], "Bw==");
    // Both fallbacks have to be understood by the compiler too, or an unusual document could be
    // dumped but not rebuilt.
    EXPECT_EQ(CDocumentCompiler("").compile(oddDump), odd.Data);
}

TEST_F(QsdocTest, MalformedDocumentsEndWithAMessageAndStatusOne)
{
    const std::vector<uint8_t> bytes = everyChunkDocument();
    // The sizes cover an empty file, a cut inside the tag, a chunk header one byte short, a cut in
    // the middle and a last byte missing.
    for (size_t size : {size_t(0), size_t(3), size_t(17), bytes.size() / 2, bytes.size() - 1})
    {
        writeFile("cut.qsd", std::vector<uint8_t>(bytes.begin(), bytes.begin() + size));
        const SRun run = qsdoc("dump " + path("cut.qsd") + " -o " + path("cut.json"));
        EXPECT_FALSE(run.Signalled) << "truncated at " << size;
        EXPECT_EQ(run.Status, 1) << "truncated at " << size;
        EXPECT_NE(run.Error.find(path("cut.qsd")), std::string::npos) << run.Error;
        EXPECT_FALSE(fs::exists(path("cut.json")));
    }
    // The loop left its longest cut in this file, so the 17-byte one is written again. After the
    // 12-byte file header only 5 bytes remain where a chunk header needs 6, hence the offset 12 in
    // the message.
    writeFile("cut.qsd", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 17));
    EXPECT_NE(
        qsdoc("dump " + path("cut.qsd")).Error.find("byte offset 12: chunk header needs 6 bytes"),
        std::string::npos);

    DocumentBytes huge;
    // The string count is written by hand and claims 200000000 bytes where 3 follow. It sits at
    // offset 28: 12 for the file header, 6 for each of two chunk headers and 4 for the number
    // before it.
    huge.header().chunk(
        1, [](DocumentBytes& d)
        { d.chunk(28, [](DocumentBytes& c) { c.i32(0).i32(200000000).raw("abc"); }); });
    writeFile("huge.qsd", huge.Data);
    const SRun run = qsdoc("dump " + path("huge.qsd"));
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Error.find("byte offset 28: string count 200000000 exceeds limit"),
              std::string::npos)
        << run.Error;
}

TEST_F(QsdocTest, InputsThatAreNoDocumentFilesAreRefusedWithTheReason)
{
    fs::create_directories(path("folder.qsd"));
    // Resizing needs an existing file, so an empty one is created first.
    std::ofstream(path("sparse.qsd")).close();
    // Gives 2147483655 bytes, 8 more than a signed 32-bit number can hold, without writing any
    // content. The cast comes before the shift because a plain int cannot hold 1 << 31.
    fs::resize_file(path("sparse.qsd"), (uint64_t(1) << 31) + 7);
    // Both commands are tried with both files, since compile reads JSON and dump reads a document,
    // yet the refusal must be the same.
    for (const char* command : {"dump", "compile"})
        for (const auto& [file, reason] :
             {std::pair<std::string, std::string>{"folder.qsd", "is a folder"},
              {"sparse.qsd", "is too large to be a document"}})
        {
            const SRun run = qsdoc(std::string(command) + " " + path(file) + " -o " + path("out"));
            EXPECT_FALSE(run.Signalled) << command << " " << file;
            EXPECT_EQ(run.Status, 1) << command << " " << file;
            EXPECT_NE(run.Error.find(path(file) + ": " + reason), std::string::npos) << run.Error;
            EXPECT_FALSE(fs::exists(path("out")));
        }
}

TEST_F(QsdocTest, DeeplyNestedNodesAreRefusedWithoutExhaustingTheStack)
{
    const std::string node =
        "{\"chunk\": \"node\", \"type\": \"dmmy\", \"id\": 1, \"name\": \"n\", "
        "\"position\": [0, 0, 0], \"rotation\": [0, 0, 0], \"scale\": [1, 1, 1], "
        "\"visible\": true, \"culling\": 0, \"items\": [";
    std::string text = "{\"header\": {\"tag\": \"tarn\", \"version\": \"0510\"}, \"document\": "
                       "[{\"chunk\": \"scene\", \"sceneType\": 0, \"items\": [{\"chunk\": "
                       "\"nodeTree\", \"items\": [";
    // Far beyond the limit of 256 named in the message, so that code which descended to the bottom
    // before checking would be likely to run out of stack and show up as Signalled.
    const int depth = 100000;
    for (int i = 0; i < depth; ++i)
        text += node;
    for (int i = 0; i < depth; ++i)
        text += "]}";
    // Three pairs close the node tree, the scene, and the document array with the outer object.
    // The brackets must balance, or the program would report a syntax error and the depth check
    // would go untested.
    text += "]}]}]}";
    std::ofstream(path("deep.json")) << text;
    const SRun run = qsdoc("compile " + path("deep.json") + " -o " + path("deep.qsd"));
    EXPECT_FALSE(run.Signalled);
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Error.find("nodes nest deeper than 256 levels"), std::string::npos) << run.Error;
    EXPECT_FALSE(fs::exists(path("deep.qsd")));
}

TEST_F(QsdocTest, BadJsonIsReportedAndLeavesNoOutputFile)
{
    struct Case
    {
        const char* json;
        const char* message;
    };
    // Each message starts with the place of the mistake. In the first case the second line has 15
    // characters, so the input ends at column 16. Later cases give the path to the value, as in
    // /document/0/items/0/value for 1e39, which exceeds the float32 maximum of about 3.4e38.
    // "gravity" is accepted in a scene of type 0 there but refused in one of type 1.
    const Case cases[] = {
        {"{\n\"header\": [1, 2", "line 2, column 16: not JSON"},
        {"{\"header\": {\"tag\": \"tarn\"}}", "/: missing field \"document\""},
        {"{\"header\": {\"tag\": \"tar\"}, \"document\": []}",
         "/header: the tag and the version have four bytes each"},
        {"{\"header\": {\"tag\": \"tarn\", \"version\": \"0510\"}, \"document\": [{\"chunk\": "
         "\"scene\", \"items\": []}]}",
         "/document/0: missing field \"sceneType\""},
        {"{\"header\": {\"tag\": \"tarn\", \"version\": \"0510\"}, \"document\": [{\"chunk\": "
         "\"nonsense\"}]}",
         "/document/0/chunk: unknown chunk name \"nonsense\""},
        {"{\"header\": {\"tag\": \"tarn\", \"version\": \"0510\"}, \"document\": [{\"chunk\": "
         "77, \"data\": {\"base64\": \"!!\"}}]}",
         "/document/0/data/base64: not base64 text"},
        {"{\"header\": {\"tag\": \"tarn\", \"version\": \"0510\"}, \"document\": [{\"chunk\": "
         "\"scene\", \"sceneType\": 0, \"items\": [{\"chunk\": \"gravity\", \"value\": 1e39}]}]}",
         "/document/0/items/0/value: outside the range of a float32"},
        {"{\"header\": {\"tag\": \"tarn\", \"version\": \"0510\"}, \"document\": [{\"chunk\": "
         "\"publishSettings\", \"items\": [{\"chunk\": \"targetA\", \"text\": \"t\"}]}]}",
         "/document/0/items/0/text: is not a field of chunk targetA"},
        {"{\"header\": {\"tag\": \"tarn\", \"version\": \"0510\"}, \"document\": [{\"chunk\": "
         "\"publishSettings\", \"titel\": \"t\", \"items\": []}]}",
         "/document/0/titel: is not a field of the publish settings"},
        {"{\"header\": {\"tag\": \"tarn\", \"version\": \"0510\"}, \"document\": [{\"chunk\": "
         "\"scene\", \"sceneType\": 1, \"items\": [{\"chunk\": \"gravity\"}]}]}",
         "/document/0/items/0/chunk: \"gravity\" does not belong in this scene"},
        {"{\"header\": {\"tag\": \"tarn\", \"version\": \"0510\"}, \"document\": [{\"chunk\": "
         "\"globalScript\", \"value\": 0, \"script\": 5}]}",
         "/document/0/script: expected a string"},
        {"{\"header\": {\"tag\": \"tarn\", \"version\": \"0510\"}, \"document\": [], "
         "\"embeddedFiles\": [{\"chunk\": \"file\", \"kind\": \"texture\", \"name\": \"a\", "
         "\"file\": \"/\"}]}",
         "/embeddedFiles/0/file: cannot read /: not a file"},
    };
    for (const Case& c : cases)
    {
        std::ofstream(path("bad.json")) << c.json;
        const SRun run = qsdoc("compile " + path("bad.json") + " -o " + path("bad.qsd"));
        EXPECT_EQ(run.Status, 1) << c.json;
        EXPECT_FALSE(run.Signalled);
        EXPECT_NE(run.Error.find(c.message), std::string::npos) << run.Error;
        EXPECT_NE(run.Error.find(path("bad.json")), std::string::npos) << run.Error;
        EXPECT_FALSE(fs::exists(path("bad.qsd"))) << c.json;
        // A half-written file under the .partial name would be a leftover too, so both names must
        // be absent.
        EXPECT_FALSE(fs::exists(path("bad.qsd.partial"))) << c.json;
    }
}

TEST(QsdocJsonFloats, ShowTheShortestDecimalAndReadBackToTheSameBits)
{
    const struct
    {
        float Value;
        const char* Shown;
    } cases[] = {
        {0.35f, "0.35"},
        {0.8f, "0.8"},
        {-0.0f, "-0.0"},
        {1e-45f, "1e-45"},
        {FLT_MAX, "3.4028235e+38"},
        {16777217.0f, "16777216.0"},
        {0.1f + 0.2f, "0.3"},
        {1.0f / 3.0f, "0.33333334"},
    };
    // The odd cases matter most: 16777217 is 2^24 + 1, which float32 cannot hold, so it is already
    // 16777216 before the call. The shown maximum, 3.4028235e+38, is slightly above FLT_MAX as a
    // double, so reading it back must round to float32 first; comparing the double with FLT_MAX
    // would refuse it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Shown);
        const qsdoc::json shown = qsdoc::floatToJson(c.Value);
        EXPECT_EQ(shown.dump(), c.Shown);
        const float back = qsdoc::floatFromJson(qsdoc::json::parse(shown.dump()), "");
        // Bits are compared because -0.0 == 0.0 is true, which would hide a lost sign.
        EXPECT_EQ(std::memcmp(&back, &c.Value, sizeof(float)), 0);
    }
}

TEST(QsdocCompileDefaults, LeftOutFieldsTakeTheValuesOfANewRecord)
{
    const qsdoc::json written = qsdoc::json::parse(R"({"document": [{"chunk": "scene",
        "sceneType": 0, "items": [{"chunk": "nodeTree", "items": [{"chunk": "node",
        "type": "smng", "items": [{"chunk": "material", "diffuse": "0xFF102030",
        "layers": [{"texture": "a.png"}]}, {"chunk": "node", "type": "fcam"}]}]}]}]})");
    // The input has no header at all, yet the dump shows a complete one, so the compiler supplies
    // tag, version and reserved.
    const qsdoc::json dumped = CDocumentDumper(CDocumentCompiler("").compile(written)).dump();
    EXPECT_EQ(dumped["header"],
              (qsdoc::json{{"tag", "tarn"}, {"version", "0510"}, {"reserved", 0}}));
    // Index 0 reaches the node tree directly: the scene was written without a scene header, and
    // none is added for it.
    const qsdoc::json& root = dumped["document"][0]["items"][0]["items"][0];
    const qsdoc::json& camera = root["items"][1];
    const qsdoc::json common = {
        {"id", -1},        {"name", ""},  {"position", {0.0, 0.0, 0.0}}, {"scale", {1.0, 1.0, 1.0}},
        {"visible", true}, {"culling", 1}};
    // Only fields that the camera node left out are looked up, so each match comes from a default.
    for (const auto& [name, value] : common.items())
        EXPECT_EQ(camera[name], value) << name;
    const qsdoc::json& material = root["items"][0];
    EXPECT_EQ(material["diffuse"], "0xFF102030");
    EXPECT_EQ(material["ambient"], "0xFFFFFFFF");
    EXPECT_EQ(material["lighting"], true);
    EXPECT_EQ(material["zBuffer"], 1);
    // One layer was given and four come back. The first keeps its texture and gets the default for
    // bilinear, and the rest are filled up as new layers.
    ASSERT_EQ(material["layers"].size(), 4u);
    EXPECT_EQ(material["layers"][0]["texture"], "a.png");
    EXPECT_EQ(material["layers"][0]["bilinear"], true);
    EXPECT_EQ(material["layers"][3]["texture"], "");
}
