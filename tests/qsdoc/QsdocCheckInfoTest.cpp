// qsdoc check and info: each kind of broken reference in the demo gives its one finding,
// and the commands report as authors meet them.

#include "tools/qsdoc/CDocumentChecker.h"
#include "tools/qsdoc/CDocumentCompiler.h"
#include "tools/qsdoc/CDocumentDumper.h"
#include "tools/qsdoc/CDocumentSummary.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using qsdoc::json;

namespace
{

// The demo comes from the build folder, so it has to be built before these tests run.
const std::string Demo = std::string(QS_BINARY_DIR) + "/examples/demo/demo.qsd";
// JSON pointer to the children of the scene's root node. The constants below are built from it and
// must stay after it, as they are initialized in order.
const std::string Hall = "/document/1/items/4/items/0/items";
const std::string Camera = Hall + "/1";
const std::string Crate = Hall + "/3";

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty vector, not
// an error.
std::vector<irr::u8> readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<irr::u8>(std::istreambuf_iterator<char>(in), {});
}

// Reads and dumps the file anew on each call, so a caller may change the result without affecting
// another case.
json demo()
{
    return CDocumentDumper(readBytes(Demo)).dump();
}

// Returns a reference into the document, so assigning to it edits the document. A member that is
// not there gets created instead of reported, so a pointer has to match the demo's structure
// exactly.
json& at(json& document, const std::string& pointer)
{
    return document[json::json_pointer(pointer)];
}

//! "error: WHERE: MESSAGE" lines of what check finds once the document went through
//! compile and dump, as a document on disk would.
std::vector<std::string> findings(const json& document, const std::string& folder)
{
    // The folder goes to the compiler and to the checker alike, as names are looked up among the
    // files beside the document.
    const std::vector<irr::u8> bytes = CDocumentCompiler(folder).compile(document);
    std::vector<std::string> lines;
    for (const qsdoc::SCheckFinding& finding :
         qsdoc::CDocumentChecker(CDocumentDumper(bytes).dump(), folder).check())
        lines.push_back((finding.Error ? "error: " : "warning: ") + finding.Where + ": " +
                        finding.Message);
    return lines;
}

// One way to damage the demo, with the complete line the checker must print for it.
struct SBrokenCase
{
    const char* Name;
    // Edits a fresh copy of the demo in place.
    std::function<void(json&)> Break;
    std::string Finding;
};

// Each case expects exactly one line, so a checker that stays silent, reports twice or complains
// about something else fails alike.
TEST(QsdocCheckTest, EachBrokenReferenceGivesOneFinding)
{
    const std::string folder = std::string(QS_BINARY_DIR) + "/tests/qsdoc-check/";
    std::filesystem::create_directories(folder + "textures");
    // The cases need a file of this name, not a picture, so a line of text will do.
    std::ofstream(folder + "textures/wall.png") << "beside the document";
    const std::string crate = "scene \"Hall\", node \"Crate\" (id 3)";
    // The texture cases differ in small ways: "Stone.PNG" clashes in case with an embedded file,
    // "Textures/Wall.png" with the file created above, and the backslash case names that same file
    // with the wrong separator. Problems that break the result are errors, while things that may
    // be meant, such as a choice value without a name, are warnings.
    const SBrokenCase cases[] = {
        {"missing texture",
         [](json& d) { at(d, Crate + "/items/1/layers/0/texture") = "missing.png"; },
         "error: " + crate +
             ": texture \"missing.png\" is neither embedded nor beside the document"},
        {"case-only mismatch with an embedded texture",
         [](json& d) { at(d, Crate + "/items/1/layers/0/texture") = "Stone.PNG"; },
         "error: " + crate +
             ": texture \"Stone.PNG\" is there only as \"stone.png\": names that differ in case "
             "match on Windows but not on Linux"},
        {"case-only mismatch with a file beside the document",
         [](json& d) { at(d, Crate + "/items/1/layers/0/texture") = "Textures/Wall.png"; },
         "error: " + crate +
             ": texture \"Textures/Wall.png\" is there only as \"textures/wall.png\": names that "
             "differ in case match on Windows but not on Linux"},
        {"backslash between folders",
         [](json& d) { at(d, Crate + "/items/1/layers/0/texture") = "textures\\wall.png"; },
         "error: " + crate +
             ": texture \"textures\\wall.png\" separates folders with \"\\\", which works on "
             "Windows but not on Linux; write \"textures/wall.png\""},
        {"action naming a node the scene lacks",
         [](json& d) { at(d, Crate + "/items/2/Action/0/Change which SceneNode/id") = 42; },
         "error: " + crate +
             ", behaviour 107: field \"Change which SceneNode\" names node id 42, "
             "which this scene does not have"},
        {"switch to a scene the document lacks",
         [](json& d) { at(d, Camera + "/items/1/Action/0/Scene") = "Attic"; },
         "error: scene \"Hall\", node \"Camera\" (id 1), behaviour 112: field \"Scene\" names the "
         "scene \"Attic\", which the document does not have"},
        {"animated mesh naming no mesh",
         [](json& d)
         {
             // Added at the end of the list, so the positions used by the Camera and Crate
             // pointers do not move.
             at(d, Hall).push_back({{"chunk", "node"},
                                    {"type", "fanm"},
                                    {"id", 9},
                                    {"name", "Walker"},
                                    {"position", {0, 0, 0}},
                                    {"rotation", {0, 0, 0}},
                                    {"scale", {1, 1, 1}},
                                    {"visible", true},
                                    {"culling", 1},
                                    {"items", {{{"chunk", "body"}, {"mesh", "walker.b3d"}}}}});
         },
         "error: scene \"Hall\", node \"Walker\" (id 9): mesh \"walker.b3d\" is neither embedded "
         "nor beside the document"},
        {"stored choice without a literal",
         [](json& d) { at(d, Camera + "/items/1/KeyEvent") = 7; },
         "warning: scene \"Hall\", node \"Camera\" (id 1), behaviour 112: field \"KeyEvent\" holds "
         "7, which is none of its choices"},
        {"material before the body",
         [](json& d) { std::swap(at(d, Crate + "/items/0"), at(d, Crate + "/items/1")); },
         "warning: " + crate +
             ": a material before the node's body is given to no node; put it after the body"},
        {"record without a body",
         [](json& d)
         {
             // Removing the body is not enough: compile would write a new node's body in its
             // place. The marker tells it to leave the record without one.
             at(d, Crate + "/items").erase(0);
             at(d, Crate)[qsdoc::NoBodyMember] = true;
         },
         "warning: " + crate +
             ": the record has no body: the player makes no node of it, and its children go to "
             "the node above"},
        {"record kept as raw bytes",
         [](json& d)
         {
             // Replaces the Crate's click behaviour by one of a type without a codec; such a
             // record can be written only through "data".
             at(d, Crate + "/items/2") = {
                 {"chunk", "behaviour"}, {"typeId", 199}, {"data", {{"base64", ""}}}};
         },
         "warning: " + crate +
             ", behaviour 199: this behaviour has no readable form; it is kept "
             "as raw bytes"},
    };
    // The undamaged demo must give no findings, otherwise the single line expected of each case
    // could not be put down to its damage.
    EXPECT_EQ(findings(demo(), folder), std::vector<std::string>{});
    for (const SBrokenCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        json document = demo();
        c.Break(document);
        EXPECT_EQ(findings(document, folder), std::vector<std::string>{c.Finding});
    }
}

// Runs the built tool through the shell and gives its exit code, or -1 when it did not end by
// itself, for example through a signal. Normal output and error messages go to the same file,
// which each run overwrites.
int run(const std::string& arguments, const std::string& output)
{
    const int status = std::system(
        (std::string(QS_BINARY_DIR) + "/qsdoc " + arguments + " >" + output + " 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Goes through the real program, because exit codes and the prefix of messages are made outside
// the checker class.
TEST(QsdocCheckTest, CommandsExitOneOnErrorsAndCompileOnlyWarns)
{
    const std::string folder = std::string(QS_BINARY_DIR) + "/tests/qsdoc-check-command/";
    std::filesystem::create_directories(folder);
    json document = demo();
    at(document, Camera + "/items/1/Action/0/Scene") = "Attic";
    std::ofstream(folder + "broken.json") << document.dump(2);

    // The scene "Attic" does not exist, yet compile succeeds: it prints the finding and still
    // writes broken.qsd, which the check below needs.
    EXPECT_EQ(run("compile " + folder + "broken.json -o " + folder + "broken.qsd", folder + "out"),
              0);
    EXPECT_NE(readText(folder + "out")
                  .find("qsdoc compile: " + folder +
                        "broken.qsd: error: scene \"Hall\", node \"Camera\""),
              std::string::npos)
        << readText(folder + "out");
    EXPECT_EQ(run("check " + folder + "broken.qsd", folder + "out"), 1);
    // The output file is read before the next run replaces it.
    EXPECT_NE(readText(folder + "out").find(": 1 errors, 0 warnings\n"), std::string::npos);
    // A document without errors ends with 0, so the 1 above comes from the finding and not from
    // the command itself.
    EXPECT_EQ(run("check " + Demo, folder + "out"), 0);
    // A path that cannot be a document also ends with 1, with a message of its own.
    EXPECT_EQ(run("check " + folder, folder + "out"), 1);
    EXPECT_NE(readText(folder + "out").find("is a folder, not a file"), std::string::npos);
}

// Looks for single lines in the summary, so their order and any further lines are left open.
TEST(QsdocInfoTest, SummarizesTheDemo)
{
    std::ostringstream out;
    qsdoc::CDocumentSummary(demo()).write(out);
    const std::string text = out.str();
    // The line break at the end of each text matters: without it "scenes: 2" would also match
    // "scenes: 20". The root counts as a node, so the Hall's four are the camera, the light, the
    // mesh and the "smng" record.
    for (const char* line :
         {"format: tarn, version 0510\n", "scenes: 2\n",
          "publish settings: title \"Quillstone Demo\"\n", "  scene \"Hall\" (3D): 4 nodes\n",
          "    nodes by type: 1 × fcam, 1 × flgh, 1 × fmsh, 1 × smng\n",
          "    behaviours by type id: 1 × 107, 1 × 112\n",
          "    actions by type id: 1 × 0, 1 × 10\n", "  scene \"Night\" (3D): 2 nodes\n",
          "current scene: number 1\n", "embedded files: 1, 476 bytes\n",
          "  texture \"stone.png\": 476 bytes\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
}

} // namespace
