#include "tools/qsdoc/ViewCommand.h"

#include "engine/ETarnoBehaviourTypes.h"
#include "tools/qsdoc/CDocumentCompiler.h"
#include "tools/qsdoc/CModelImports.h"
#include "tools/qsdoc/CQsdocError.h"
#include "tools/qsdoc/PlayerBesideQsdoc.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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
    "usage: qsdoc view MODEL [player switches]\n"
    "Shows MODEL (any file the engine's loaders read) in the player, lit, with a camera that\n"
    "orbits it while the left button drags; skinned models play their animation.\n"
    "Player switches such as --frames N --screenshot FILE pass through.\n";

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

//! The document that shows the model: as a skinned mesh when animated, else as its mesh.
json viewDocument(const std::string& model, const core::aabbox3df& box, bool animated)
{
    const core::vector3df centre = box.getCenter();
    const f32 distance = std::max(box.getExtent().getLength(), 0.01f);
    // A three-quarter view from the front, a little from above.
    const core::vector3df eye = centre + core::vector3df(0.6f, 0.35f, 0.75f).normalize() * distance;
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
    const json light =
        node("flgh", 2, "Light", centre + core::vector3df(-distance, distance, -distance),
             {{{"chunk", "body"}, {"radius", distance * 10}}});
    const json shown = animated
                           ? node("fanm", 3, "Model", {},
                                  {{{"chunk", "body"},
                                    {"mesh", "model"},
                                    {"looping", true},
                                    {"startFrame", 0},
                                    {"endFrame", AllFrames}}})
                           : node("fmsh", 3, "Model", {}, {{{"chunk", "body"}, {"model", model}}});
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
        document["embeddedFiles"] = {
            {{"chunk", "file"}, {"kind", "mesh"}, {"name", "model"}, {"model", model}}};
    return document;
}

//! The model's bounds, from its first frame.
core::aabbox3df modelBox(const std::string& model)
{
    qsdoc::CModelImports imports("");
    scene::IMesh* mesh = imports.import(model, model, {}, "model", true);
    const core::aabbox3df box = mesh->getBoundingBox();
    mesh->drop();
    return box;
}

//! The view as a document: skinned when the model is an animated skinned model.
std::vector<u8> compileView(const std::string& model)
{
    const core::aabbox3df box = modelBox(model);
    try
    {
        return CDocumentCompiler("").compile(viewDocument(model, box, true));
    }
    catch (const CQsdocError&)
    {
        return CDocumentCompiler("").compile(viewDocument(model, box, false));
    }
}

//! Runs the player beside qsdoc on the document; its exit status.
int play(const std::string& document, int argc, const char* const* argv)
{
    const std::string player = playerBesideQsdoc();
    std::vector<const char*> arguments = {player.c_str(), "--document", document.c_str()};
    arguments.insert(arguments.end(), argv, argv + argc);
    arguments.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0)
    {
        execv(player.c_str(), const_cast<char* const*>(arguments.data()));
        std::fprintf(stderr, "qsdoc view: cannot start the player %s\n", player.c_str());
        _exit(1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int runViewCommand(int argc, const char* const* argv)
{
    if (argc < 1 || argv[0][0] == '-')
    {
        const bool help = argc >= 1 && std::strcmp(argv[0], "--help") == 0;
        (help ? std::cout : std::cerr) << Usage;
        return help ? 0 : 2;
    }
    const std::string model = std::filesystem::absolute(argv[0]).string();
    std::vector<u8> document;
    try
    {
        document = compileView(model);
    }
    catch (const CQsdocError& error)
    {
        std::cerr << "qsdoc view: " << argv[0] << ": " << error.what() << "\n";
        return 1;
    }
    char name[] = "/tmp/qsdoc-view-XXXXXX";
    const int file = mkstemp(name);
    const bool written =
        file >= 0 && write(file, document.data(), document.size()) == ssize_t(document.size());
    if (file >= 0)
        close(file);
    const int status = written ? play(name, argc - 1, argv + 1) : 1;
    if (!written)
        std::cerr << "qsdoc view: cannot write the temporary document " << name << "\n";
    unlink(name);
    return status;
}
