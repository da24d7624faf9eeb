/*
 * Turns one model file into a small scene document, writes it to a temporary file and runs the
 * player on it as a child process. The arguments are split first: the model, the range pairs, and
 * the rest, which goes on to the player. The model is imported once for its bounds, which set the
 * camera, light and clip distances, then compiled as an animated node or, if that throws, as a
 * plain mesh node. The ranges reach an animated document twice, as data of the embedded mesh and
 * as key actions that name them, so both must use the same names.
 */
#include "tools/qsdoc/ViewCommand.h"

#include "actions/EQSActionTypes.h"
#include "engine/ETarnoBehaviourTypes.h"
#include "engine/STarnoAnimationRange.h"
#include "tools/qsdoc/CDocumentCompiler.h"
#include "tools/qsdoc/CModelImports.h"
#include "tools/qsdoc/CQsdocError.h"
#include "tools/qsdoc/PlayerBesideQsdoc.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

using namespace irr;
using qsdoc::json;

namespace
{

const char Usage[] =
    "usage: qsdoc view MODEL [--range NAME=BEGIN-END[@FPS]]... [player switches]\n"
    "Shows MODEL (any file the engine's loaders read) in the player, lit, with a camera that\n"
    "orbits it while the left button drags; skinned models play their animation. Each\n"
    "--range names a frame range of a skinned model (at most 9): keys 1 to 9 play them,\n"
    "0 the whole animation; the top of the window says what plays and which keys do what.\n"
    "Player switches such as --frames N --screenshot FILE pass through.\n";

const char RangeSwitch[] = "--range";
//! Keys 1 to 9 choose the ranges.
const size_t MaxRanges = 9;
// Node ids within the view document, where the camera has 1 and the light 2. The key actions find
// their nodes by these ids, so they must stay distinct.
const s32 ModelId = 3;
const s32 CaptionId = 4;
//! The caption's place, in fractions of the window: its lines wrap at the window's width.
const f32 CaptionMargin = 0.01f;
const f32 CaptionHeight = 0.2f;
//! The overlay's text alignment: lines from its top left corner, wrapped.
const s32 Multiline = 2;

// The model viewer's flags: turn only while the button is down.
const s32 ViewerFlags = 1;
// An end frame past any model's last: the node clamps it to the mesh's frames.
const s32 AllFrames = 1000000;

//! A node of the view's scene.
json node(const char* type, s32 id, const char* name, const core::vector3df& position,
          const json& items)
{
    return {{"chunk", "node"},
            {"type", type},
            {"id", id},
            {"name", name},
            {"position", {position.X, position.Y, position.Z}},
            {"items", items}};
}

using Ranges = std::vector<scene::STarnoAnimationRange>;

//! NAME=BEGIN-END or NAME=BEGIN-END@FPS; false when the text is not of that form.
bool parseRange(const std::string& text, scene::STarnoAnimationRange& range)
{
    // The name ends at the first '=', so a name cannot contain one, and an empty name is refused.
    const size_t equals = text.find('=');
    if (equals == 0 || equals == std::string::npos)
        return false;
    const char* begin = text.c_str() + equals + 1;
    char* end = nullptr;
    // range is filled in as the text is read, so after a false return it may be half written and
    // must be discarded.
    range.Name = text.substr(0, equals).c_str();
    // strtof stops at the first character that is not part of the number: for walk=10-40@25 it
    // reads 10 and leaves end on the '-'. If end has not moved, there was no number.
    range.Begin = std::strtof(begin, &end);
    if (end == begin || *end != '-')
        return false;
    begin = end + 1;
    range.End = std::strtof(begin, &end);
    if (end == begin)
        return false;
    // Without @FPS the speed stays 0, the same value that an explicit @0 gives.
    range.Speed = 0.f;
    if (*end == '@')
    {
        begin = end + 1;
        range.Speed = std::strtof(begin, &end);
        if (end == begin || range.Speed < 0.f)
            return false;
    }
    // Leftover text is refused, as in 10-40x, and so is a reversed range such as 40-10. A single
    // frame, 5-5, passes.
    return *end == '\0' && range.Begin <= range.End;
}

//! What the caption says while choice plays (0: everything, i: range i).
std::string captionText(const Ranges& ranges, size_t choice)
{
    // With ranges walk 0-30 and run 31-50, choice 2 gives "Playing 2: run (frames 31-50)" and, on
    // the next line, "keys: 0 all, 1 walk, 2 run".
    std::string text = "Playing ";
    if (choice == 0)
        text += "all frames";
    else
    {
        // Choices count from 1 because 0 means the whole animation, so choice must not exceed
        // ranges.size().
        const scene::STarnoAnimationRange& range = ranges[choice - 1];
        // The casts drop fractions for display only: a begin of 10.5 shows as 10, while rangesJson
        // keeps 10.5.
        text += std::to_string(choice) + ": " + range.Name.c_str() + " (frames " +
                std::to_string(s32(range.Begin)) + "-" + std::to_string(s32(range.End)) + ")";
    }
    text += "\nkeys: 0 all";
    for (size_t i = 0; i < ranges.size(); ++i)
        text += ", " + std::to_string(i + 1) + " " + ranges[i].Name.c_str();
    return text;
}

//! The key that plays choice, and the caption that says so.
json choiceKey(const Ranges& ranges, size_t choice)
{
    const json playModel = {{"id", ModelId}, {"current", false}};
    // The range is chosen by name, not by index, so this text must equal the name that rangesJson
    // writes.
    const json setAnimation = {
        {"typeId", EQSAT_SET_SCENE_NODE_ANIMATION},
        {"Change which SceneNode", playModel},
        {"Loop", true},
        {"Animation Name", choice == 0 ? "All" : ranges[choice - 1].Name.c_str()}};
    const json setCaption = {{"typeId", EQSAT_SET_OVERLAY_TEXT},
                             {"Change which Overlay", {{"id", CaptionId}, {"current", false}}},
                             {"Text", captionText(ranges, choice)}};
    // The digit key codes are consecutive, so choice 3 gives KEY_KEY_3. MaxRanges keeps the sum
    // from running past the 9 key.
    return {{"chunk", "behaviour"},
            {"typeId", scene::ETBT_ON_KEY_PRESS},
            {"KeyEvent", 0},
            {"Key", s32(KEY_KEY_0) + s32(choice)},
            {"OnlyIfCameraActive", false},
            {"Action", json::array({setAnimation, setCaption})}};
}

//! A line of text across the top, with one key behaviour per choice.
json captionNode(const Ranges& ranges)
{
    // The width leaves the same margin on the right as on the left: 1 - 2 * 0.01 = 0.98. The first
    // text is that of choice 0, matching the model node, which starts by looping over all its
    // frames.
    json items = {{{"chunk", "body"},
                   {"Absolute Position", false},
                   {"Relative X", CaptionMargin},
                   {"Relative Y", CaptionMargin},
                   {"Relative Width", 1.f - 2 * CaptionMargin},
                   {"Relative Height", CaptionHeight},
                   {"Draw Background", false},
                   {"Draw Text", true},
                   {"Alignment", Multiline},
                   {"Text", captionText(ranges, 0)},
                   {"TextColor", "0xFFFFFFFF"}}};
    // The bound is inclusive because choice 0 comes on top of the ranges: two ranges give three
    // key behaviours, and no ranges still give key 0.
    for (size_t choice = 0; choice <= ranges.size(); ++choice)
        items.push_back(choiceKey(ranges, choice));
    return {{"chunk", "node"},
            {"type", "f2do"},
            {"id", CaptionId},
            {"name", "Caption"},
            {"items", items}};
}

json rangesJson(const Ranges& ranges)
{
    json list = json::array();
    for (const scene::STarnoAnimationRange& range : ranges)
        list.push_back({{"name", range.Name.c_str()},
                        {"begin", range.Begin},
                        {"end", range.End},
                        {"speed", range.Speed}});
    return list;
}

//! The document that shows the model: as a skinned mesh when animated, else as its mesh.
json viewDocument(const std::string& model, const core::aabbox3df& box, bool animated,
                  const Ranges& ranges)
{
    const core::vector3df centre = box.getCenter();
    // The length of the extent is the box's diagonal, so the view scales with the model: a 3 x 4 x
    // 12 box gives 13, with clip planes at 0.13 and 1300. The lower limit keeps the near plane and
    // the orbit radius above zero for a model whose box is a single point.
    const f32 distance = std::max(box.getExtent().getLength(), 0.01f);
    // A three-quarter view from the front, a little from above.
    const core::vector3df eye = centre + core::vector3df(0.6f, 0.35f, 0.75f).normalize() * distance;
    // The eye's offset is normalized before scaling, so the eye starts exactly distance from the
    // centre, the same value as the behaviour's Radius.
    const json camera = node("fcam", 1, "Camera", eye,
                             {{{"chunk", "body"},
                               {"target", {centre.X, centre.Y, centre.Z}},
                               {"nearPlane", distance / 100},
                               {"farPlane", distance * 100},
                               {"startCamera", true}},
                              {{"chunk", "behaviour"},
                               {"typeId", scene::ETBT_CAMERA_MODEL_VIEWER},
                               {"Radius", distance},
                               {"flags", ViewerFlags}}});
    // The light is about 1.73 distances from the centre, so a radius of 10 distances reaches well
    // past the model.
    const json light =
        node("flgh", 2, "Light", centre + core::vector3df(-distance, distance, -distance),
             {{{"chunk", "body"}, {"radius", distance * 10}}});
    // The animated node refers to its mesh by the name "model", which must match the embedded file
    // added below. The plain node takes the file's path directly and needs no embedded file.
    const json shown =
        animated ? node("fanm", ModelId, "Model", {},
                        {{{"chunk", "body"},
                          {"mesh", "model"},
                          {"looping", true},
                          {"startFrame", 0},
                          {"endFrame", AllFrames}}})
                 : node("fmsh", ModelId, "Model", {}, {{{"chunk", "body"}, {"model", model}}});
    json document = {
        {"format", "quillstone-document"},
        {"document",
         {{{"chunk", "scene"},
           {"sceneType", 0},
           {"items",
            {{{"chunk", "sceneHeader"}, {"name", "View"}, {"background", "0xFF404850"}},
             {{"chunk", "nodeTree"},
              {"items",
               {node("smng", -1, "", {},
                     {{{"chunk", "body"}, {"ambient", {0.35, 0.35, 0.35, 1.0}}},
                      camera,
                      light,
                      shown})}}}}}},
          {{"chunk", "currentScene"}, {"index", 0}}}}};
    if (animated)
    {
        // This path follows the literal above: the scene chunk, its second item (the node tree),
        // the root node, then that node's items. Reordering those chunks would put the caption in
        // the wrong place.
        json& scene = document["document"][0]["items"][1]["items"][0]["items"];
        scene.push_back(captionNode(ranges));
        document["embeddedFiles"] = {{{"chunk", "file"},
                                      {"kind", "mesh"},
                                      {"name", "model"},
                                      {"model", model},
                                      {"ranges", rangesJson(ranges)}}};
    }
    return document;
}

//! The model's bounds, from its first frame.
core::aabbox3df modelBox(const std::string& model)
{
    qsdoc::CModelImports imports("");
    scene::IMesh* mesh = imports.import(model, model, {}, "model", true);
    const core::aabbox3df box = mesh->getBoundingBox();
    // The box is copied out before this, since dropping the reference may delete the mesh.
    mesh->drop();
    return box;
}

//! The view as a document: skinned when the model is an animated skinned model.
std::vector<u8> compileView(const std::string& model, const Ranges& ranges)
{
    // This stands outside the try, so a model that cannot be imported fails at once instead of
    // being tried again as a plain mesh.
    const core::aabbox3df box = modelBox(model);
    try
    {
        // The compiler's error is itself the test for an animated skinned model. An error from the
        // second compile below is not caught here and reaches runViewCommand.
        return CDocumentCompiler("").compile(viewDocument(model, box, true, ranges));
    }
    catch (const CQsdocError&)
    {
        if (!ranges.empty())
            std::cerr << "qsdoc view: warning: " << model
                      << " is no animated skinned model: its ranges cannot play\n";
        return CDocumentCompiler("").compile(viewDocument(model, box, false, {}));
    }
}

//! Whether name plays a range of its own: the set-animation rule takes the first range of
//! a name, and All and None when no range has it, whatever the case.
bool isNewName(const core::stringc& name, const Ranges& ranges)
{
    // choiceKey sends "All" for key 0, so a range of that name would take over that key. Likewise,
    // with Walk and walk both present, key 2 would play the first one.
    if (name.equals_ignore_case("All") || name.equals_ignore_case("None"))
        return false;
    for (const scene::STarnoAnimationRange& range : ranges)
        if (range.Name.equals_ignore_case(name))
            return false;
    return true;
}

//! Takes the --range switches out of the player's; false, said why, when one is wrong.
bool takeRanges(std::vector<const char*>& switches, Ranges& ranges)
{
    // The index moves on only past switches that are kept. After an erase the next switch slides
    // into place i, so "--range a=0-9 --frames 5" leaves "--frames 5" with i still 0.
    for (size_t i = 0; i < switches.size();)
    {
        if (std::strcmp(switches[i], RangeSwitch) != 0)
        {
            ++i;
            continue;
        }
        scene::STarnoAnimationRange range;
        // The size test must come first, as a --range at the very end has no following element to
        // read.
        if (i + 1 == switches.size() || !parseRange(switches[i + 1], range))
        {
            std::cerr << "qsdoc view: --range takes NAME=BEGIN-END or NAME=BEGIN-END@FPS\n";
            return false;
        }
        if (ranges.size() == MaxRanges)
        {
            std::cerr << "qsdoc view: at most " << MaxRanges << " ranges (keys 1 to 9)\n";
            return false;
        }
        if (!isNewName(range.Name, ranges))
        {
            std::cerr << "qsdoc view: the range " << range.Name.c_str()
                      << " has the name of another, or of All or None, in any case\n";
            return false;
        }
        ranges.push_back(range);
        switches.erase(switches.begin() + i, switches.begin() + i + 2);
    }
    return true;
}

//! Runs the player beside qsdoc on the document; its exit status.
int play(const std::string& document, const std::vector<const char*>& switches)
{
    const std::string player = playerBesideQsdoc();
    // The vector holds bare pointers, so player, document and the strings behind switches must
    // outlive the exec call.
    std::vector<const char*> arguments = {player.c_str(), "--document", document.c_str()};
    arguments.insert(arguments.end(), switches.begin(), switches.end());
    // execv finds the end of the argument list by this null pointer.
    arguments.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        // execv returns only when it fails, so the lines after it are the error path. _exit ends
        // the child without flushing stdio buffers copied from the parent or running its exit
        // handlers.
        execv(player.c_str(), const_cast<char* const*>(arguments.data()));
        std::fprintf(stderr, "qsdoc view: cannot start the player %s\n", player.c_str());
        _exit(1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return 1;
    // A player ended by a signal has no exit status of its own and counts as 1, like a failed fork
    // or wait.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

// Returns 0 for help, 2 for wrong arguments, 1 when the document cannot be compiled or written,
// and otherwise what play returns. The model must come first, so a file name starting with '-'
// needs a form such as ./-name.
int runViewCommand(int argc, const char* const* argv)
{
    if (argc < 1 || argv[0][0] == '-')
    {
        const bool help = argc >= 1 && std::strcmp(argv[0], "--help") == 0;
        (help ? std::cout : std::cerr) << Usage;
        return help ? 0 : 2;
    }
    const std::string model = std::filesystem::absolute(argv[0]).string();
    // Holds pointers into argv, not copies, and is empty when only the model was given.
    std::vector<const char*> switches(argv + 1, argv + argc);
    Ranges ranges;
    if (!takeRanges(switches, ranges))
        return 2;
    std::vector<u8> document;
    try
    {
        document = compileView(model, ranges);
    }
    catch (const CQsdocError& error)
    {
        std::cerr << "qsdoc view: " << argv[0] << ": " << error.what() << "\n";
        return 1;
    }
    // mkstemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char name[] = "/tmp/qsdoc-view-XXXXXX";
    const int file = mkstemp(name);
    // A short write, as on a full disk, counts as a failure, so the player never gets a cut-off
    // document.
    const bool written =
        file >= 0 && write(file, document.data(), document.size()) == ssize_t(document.size());
    if (file >= 0)
        close(file);
    const int status = written ? play(name, switches) : 1;
    if (!written)
        std::cerr << "qsdoc view: cannot write the temporary document " << name << "\n";
    // play waits for the player to end, so the document exists for as long as the player runs. A
    // partly written file is removed here too.
    unlink(name);
    return status;
}
