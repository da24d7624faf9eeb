/*
 * Creates a folder with a starting scene and the cube model it refers to, both kept here as text
 * constants. The command checks its arguments, makes the folder, looks for files in the way and
 * only then writes. From there on, problem carries the outcome: while it is empty the next step
 * runs, and the first text put into it skips the rest and becomes the error message. The exit
 * status is 0 for success or help, 1 for a failure and 2 for wrong usage.
 */
#include "tools/qsdoc/NewCommand.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace
{

const char Usage[] = "usage: qsdoc new FOLDER\n"
                     "Writes FOLDER/scene.json, a starting document with a camera, a light and\n"
                     "an imported model (FOLDER/model.obj). Existing files are never replaced.\n";

// The body of the model node names "model.obj" relative to the scene, so it must agree with the
// file name that runNewCommand writes. The text has // comments, so it is not strict JSON.
const char SceneJson[] =
    R"(// A starting document: one scene with a camera, a light and an imported model.
// Build and play it:
//   qsdoc compile scene.json -o scene.qsd && quillstone-player --document scene.qsd
// Fields left out take their defaults; docs/document-json.md lists every record.
{
  "format": "quillstone-document",
  "document": [
    {
      "chunk": "scene",
      "sceneType": 0,
      "items": [
        {"chunk": "sceneHeader", "name": "Start", "background": "0xFF1E3250"},
        {
          "chunk": "nodeTree",
          "items": [
            {
              // Every scene has this root; its body is the scene's ambient light.
              "chunk": "node", "type": "smng",
              "items": [
                {"chunk": "body", "ambient": [0.25, 0.25, 0.3, 1.0]},
                {
                  // The camera the scene starts with, looking at the model.
                  "chunk": "node", "type": "fcam", "id": 1, "name": "Camera",
                  "position": [0, 15, -40],
                  "items": [{"chunk": "body", "target": [0, 0, 0], "startCamera": true}]
                },
                {
                  "chunk": "node", "type": "flgh", "id": 2, "name": "Light",
                  "position": [-30, 50, -40],
                  "items": [{"chunk": "body", "radius": 200}]
                },
                {
                  // Any model the engine reads (.obj, .3ds, .b3d, .x, ...) becomes the
                  // mesh of an fmsh node, with the materials and textures it names.
                  "chunk": "node", "type": "fmsh", "id": 3, "name": "Model",
                  "scale": [10, 10, 10],
                  "items": [{"chunk": "body", "model": "model.obj"}]
                }
              ]
            }
          ]
        }
      ]
    },
    {"chunk": "currentScene", "index": 0}
  ]
}
)";

// A unit cube with normals and texture coordinates.
const char ModelObj[] = R"(# A unit cube
v -0.5 -0.5 -0.5
v 0.5 -0.5 -0.5
v 0.5 0.5 -0.5
v -0.5 0.5 -0.5
v -0.5 -0.5 0.5
v 0.5 -0.5 0.5
v 0.5 0.5 0.5
v -0.5 0.5 0.5
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 0 -1
vn 0 0 1
vn -1 0 0
vn 1 0 0
vn 0 -1 0
vn 0 1 0
f 1/1/1 4/4/1 3/3/1 2/2/1
f 5/1/2 6/2/2 7/3/2 8/4/2
f 1/1/3 5/2/3 8/3/3 4/4/3
f 2/1/4 3/4/4 7/3/4 6/2/4
f 1/1/5 2/2/5 6/3/5 5/4/5
f 4/1/6 8/2/6 7/3/6 3/4/6
)";

//! Writes text to path unless something is there already; "" on success, else why not.
std::string writeNew(const std::filesystem::path& path, const char* text)
{
    // The overload with an error code does not throw. If the check itself fails it returns false,
    // and the attempt to write then shows whether the path is usable.
    std::error_code error;
    if (std::filesystem::exists(path, error))
        return path.string() + " exists already; nothing was written";
    // Binary mode keeps the line ends as they stand in the constants on every platform.
    std::ofstream out(path, std::ios::binary);
    out << text;
    // A stream that could not be opened is in a failed state, and writing to it does nothing, so
    // one test at the end covers that too.
    return out ? "" : "cannot write " + path.string();
}

} // namespace

int runNewCommand(int argc, const char* const* argv)
{
    // Help that was asked for goes to standard output with status 0; the same text after a mistake
    // goes to standard error with status 2.
    if (argc == 1 && std::strcmp(argv[0], "--help") == 0)
    {
        std::cout << Usage;
        return 0;
    }
    // A leading dash is taken for an unknown option, so that a mistyped one does not become a
    // folder name. A folder really called "-x" can be given as "./-x".
    if (argc != 1 || argv[0][0] == '-')
    {
        std::cerr << Usage;
        return 2;
    }
    const std::filesystem::path folder = argv[0];
    std::error_code error;
    // Makes missing parent folders as well, and an existing folder is no error. The error code is
    // not looked at here: if the folder could not be made, opening scene.json in it fails and is
    // reported.
    std::filesystem::create_directories(folder, error);
    std::string problem;
    // Both names are checked before either is written. If only model.obj exists, the command stops
    // here and does not leave a new scene.json beside a foreign model.
    for (const char* name : {"scene.json", "model.obj"})
        if (problem.empty() && std::filesystem::exists(folder / name, error))
            problem = (folder / name).string() + " exists already; nothing was written";
    if (problem.empty())
        problem = writeNew(folder / "scene.json", SceneJson);
    // Skipped when scene.json could not be written, so that the first problem is the one reported.
    if (problem.empty())
        problem = writeNew(folder / "model.obj", ModelObj);
    if (!problem.empty())
    {
        std::cerr << "qsdoc new: " << problem << "\n";
        return 1;
    }
    // The printed commands start with cd because the compile command names scene.json without its
    // folder.
    std::cout << "Wrote " << (folder / "scene.json").string() << " and "
              << (folder / "model.obj").string() << ". Build and play it:\n  cd " << folder.string()
              << " && qsdoc compile scene.json -o scene.qsd && quillstone-player --document "
                 "scene.qsd\n";
    return 0;
}
