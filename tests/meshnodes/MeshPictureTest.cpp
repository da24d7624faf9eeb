/*
 * Builds small scenes on a null device, sends them through the document format and checks what an
 * OpenGL device draws from the loaded result. The path runs through roundTrip: a callback adds
 * nodes to an authoring scene, the scene is written to bytes, an optional Transform may replace
 * those bytes, and the player loads them. A test then draws at a chosen engine time and compares
 * the image with a stored picture. Since the timer is stopped, the time passed to draw decides the
 * animation frame. The shadow test skips the document and works on a node made directly on the
 * drawing device.
 */
#include "document/CTarno3DScene.h"
#include "document/CTarnoDocument.h"
#include "document/CTarnoModelImporter.h"
#include "record/CTarnoSerializer.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/TarnoSceneManagers.h"
#include "nodes/CTarnoAnimatedMeshSceneNode.h"
#include "nodes/CTarnoMeshSceneNode.h"

#include "tests/nodes/NodeTestScene.h"
#include "tests/support/CPictureTest.h"
#include "tests/support/StoredPicture.h"

#include <gtest/gtest.h>
#include <irrlicht.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace irr;

namespace
{

// The pixel thresholds in the tests are relative to this size: 160 by 120 is 19200 pixels.
const core::dimension2du PictureSize(160, 120);
// coveredPixels compares with this colour exactly, alpha included, so what is drawn must not rely
// on having the same value.
const video::SColor Background(255, 20, 30, 40);
const char* const Textures = "/usr/share/games/minetest/games/minetest_game/mods/default/textures/";
const char* const Models = "/usr/share/games/minetest/games/minetest_game/mods/player_api/models/";

std::string picturePath(const char* name)
{
    return std::string(QS_TEST_DATA) + "/meshnodes/pictures/" + name + ".png";
}

//! Keeps the text of every log event.
class CLogRecorder : public IEventReceiver
{
public:
    std::vector<std::string> Lines;
    // LogEvent is one member of a union and may be read just for log events. Returning false
    // leaves the event unhandled, so the logger still prints the line as usual.
    bool OnEvent(const SEvent& event) override
    {
        if (event.EventType == EET_LOG_TEXT_EVENT)
            Lines.push_back(event.LogEvent.Text);
        return false;
    }
};

} // namespace

//! Documents are written on a null device, as the authoring side would, and loaded and
//! drawn on an OpenGL device under Xvfb; the frames are compared with stored pictures.
class MeshPicture : public CPictureTest
{
protected:
    MeshPicture() : CPictureTest(PictureSize, true) {}

    void SetUp() override
    {
        CPictureTest::SetUp();
        // The base can end its set-up without a device. Author then stays null, which TearDown
        // allows for.
        if (!Device)
            return;
        SIrrlichtCreationParameters author;
        author.DriverType = video::EDT_NULL;
        author.LoggingLevel = ELL_NONE;
        Author = createDeviceEx(author);
        // From here on time moves by setTime alone, which makes the drawn animation frame
        // repeatable.
        Device->getTimer()->stop();
    }

    void TearDown() override
    {
        // The document was created on the drawing device, so it is released before the base class
        // tears down.
        if (Document)
            Document->drop();
        if (Author)
            Author->drop();
        CPictureTest::TearDown();
    }

    //! Writes a one-scene document whose nodes build adds, loads it on the player and
    //! returns the loaded scene's manager with its start camera active.
    scene::ISceneManager* roundTrip(const std::function<void(scene::ISceneManager*)>& build,
                                    const std::vector<STarnoEmbeddedFile>& files)
    {
        CTarnoDocument* authored = new CTarnoDocument(Author, nullptr);
        scene::ISceneManager* smgr = scene::createTarnoSceneManager(Author);
        CTarno3DScene* scene = new CTarno3DScene(smgr);
        // The scene keeps the manager alive from here, so the build callback can still use the
        // plain pointer.
        smgr->drop();
        build(smgr);
        authored->addScene(scene);
        scene->drop();
        CTarnoSerializer writer(Author);
        authored->write(writer, files);
        authored->drop();
        // The bytes go into a member because the memory file made from them doesn't own its
        // buffer. An unset Transform passes the written document on unchanged.
        Bytes = Transform ? Transform(writer.data()) : writer.data();

        Document = new CTarnoDocument(Device, nullptr);
        io::IReadFile* file = Device->getFileSystem()->createMemoryReadFile(
            Bytes.data(), static_cast<s32>(Bytes.size()), "picture.qsd", false);
        // A gtest ASSERT needs a function returning void, so a failed load is recorded here and
        // the callers assert on the returned pointer.
        EXPECT_EQ(Document->load(file), 0);
        file->drop();
        if (Document->getSceneCount() != 1)
            return nullptr;
        CTarnoScene* loaded = Document->getScene(0);
        scene::ISceneManager* manager = loaded->getSceneManager();
        // The camera found in the loaded scene is made active explicitly, so the view comes from
        // the document and not from the test.
        manager->setActiveCamera(static_cast<scene::ICameraSceneNode*>(loaded->findStartCamera()));
        return manager;
    }

    //! Draws two frames at the given engine time; the caller drops the picture.
    video::IImage* draw(scene::ISceneManager* smgr, u32 timeMs)
    {
        // The time is set before drawing, and since the timer stands still both frames show the
        // same moment.
        Device->getTimer()->setTime(timeMs);
        return CPictureTest::draw(Background, 2, smgr);
    }

    //! Compares with the stored picture by tolerance; QS_UPDATE_PICTURES stores it instead.
    void expectStoredPicture(video::IImage* picture, const char* name)
    {
        ::expectStoredPicture(Driver, picture, picturePath(name));
    }

    //! Reads an image file as an embedded texture named after the file.
    bool readTexture(const std::string& path, STarnoEmbeddedFile& texture)
    {
        // A file that can't be opened gives false and leaves texture untouched; the tests take
        // that as a reason to skip.
        io::IReadFile* file = Author->getFileSystem()->createAndOpenFile(path.c_str());
        if (!file)
            return false;
        texture.Kind = STarnoEmbeddedFile::TEXTURE;
        // Irrlicht keeps the extension here, so a path ending in default_brick.png gives the name
        // default_brick.png. The tests rename their driver textures to the same short name.
        texture.Name = Author->getFileSystem()->getFileBasename(path.c_str());
        // The buffer must have its full size before read, which writes straight into it.
        texture.Data.resize(file->getSize());
        file->read(texture.Data.data(), static_cast<u32>(texture.Data.size()));
        file->drop();
        return true;
    }

    //! Pixels that differ from the background.
    static u32 coveredPixels(video::IImage* picture)
    {
        u32 count = 0;
        for (u32 y = 0; y < PictureSize.Height; ++y)
            for (u32 x = 0; x < PictureSize.Width; ++x)
                if (picture->getPixel(x, y) != Background)
                    ++count;
        return count;
    }

    IrrlichtDevice* Author = nullptr;
    CTarnoDocument* Document = nullptr;
    // Holds the document as the player loaded it, after any Transform.
    std::vector<u8> Bytes;
    //! Applied to the written document before the player loads it.
    std::function<std::vector<u8>(const std::vector<u8>&)> Transform;
};

namespace
{

namespace fs = std::filesystem;

// A file that can't be opened gives an empty vector, the same result reimportWithQsdoc uses for
// failure.
std::vector<u8> readAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

//! Dumps the document with qsdoc, has the embedded mesh file of that name imported from the
//! model file with the ranges instead, and compiles it again; empty on any failure.
std::vector<u8> reimportWithQsdoc(const std::vector<u8>& document, const std::string& meshName,
                                  const std::string& model, const nlohmann::json& ranges)
{
    // The process id in the folder name keeps test processes running side by side from overwriting
    // each other's files.
    const fs::path folder =
        fs::temp_directory_path() / ("mesh-picture-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    {
        // The block around the stream closes it, so the whole document is on disk before qsdoc
        // reads it.
        std::ofstream out(folder / "authored.qsd", std::ios::binary);
        out.write(reinterpret_cast<const char*>(document.data()),
                  static_cast<std::streamsize>(document.size()));
    }
    const std::string qsdoc = std::string(QS_BINARY_DIR) + "/qsdoc";
    std::vector<u8> compiled;
    // A non-zero exit status skips the rest, so compiled stays empty and the caller gets no
    // document.
    if (std::system((qsdoc + " dump " + (folder / "authored.qsd").string() + " -o " +
                     (folder / "authored.json").string())
                        .c_str()) == 0)
    {
        nlohmann::json json;
        std::ifstream(folder / "authored.json") >> json;
        for (nlohmann::json& item : json["embeddedFiles"])
            if (item.value("name", "") == meshName)
            {
                // The item must lose its stored contents so that model and ranges become its
                // source. Erasing a key that isn't there does nothing, so it doesn't matter which
                // of the four the dump has written.
                for (const char* key : {"data", "mesh", "size", "text"})
                    item.erase(key);
                item["model"] = model;
                item["ranges"] = ranges;
            }
        // The temporary stream is closed at the end of this statement, before the compile command
        // opens the file.
        std::ofstream(folder / "imported.json") << json.dump(1);
        if (std::system((qsdoc + " compile " + (folder / "imported.json").string() + " -o " +
                         (folder / "imported.qsd").string())
                            .c_str()) == 0)
            compiled = readAll(folder / "imported.qsd");
    }
    // Reached whether the commands succeed or fail; compiled already holds the result in memory.
    fs::remove_all(folder);
    return compiled;
}

} // namespace

TEST_F(MeshPicture, TexturedMeshDocument)
{
    const std::string texturePath = std::string(Textures) + "default_brick.png";
    STarnoEmbeddedFile texture;
    if (!readTexture(texturePath, texture))
        GTEST_SKIP() << texturePath << " is not installed";

    scene::ISceneManager* smgr = roundTrip(
        [&](scene::ISceneManager* authoring)
        {
            video::IVideoDriver* driver = Author->getVideoDriver();
            video::ITexture* bricks = driver->getTexture(texturePath.c_str());
            // Gives the texture the name of the embedded file instead of its installation path, so
            // the name written with the node matches what the document carries.
            driver->renameTexture(bricks, "default_brick.png");
            scene::IMesh* cube =
                authoring->getGeometryCreator()->createCubeMesh(core::vector3df(10, 10, 10));
            cube->getMeshBuffer(0)->getMaterial().setTexture(0, bricks);
            // The callback adds no light, so the bricks are drawn unlit and show their own
            // colours.
            cube->getMeshBuffer(0)->getMaterial().Lighting = false;
            CTarnoMeshSceneNode* node =
                new CTarnoMeshSceneNode(nullptr, authoring->getRootSceneNode(), authoring, 2,
                                        core::vector3df(0, 0, 0), core::vector3df(20, 35, 0));
            // The material is set on the cube before this because the copy takes it along. The
            // node holds the copy afterwards, so both meshes can be dropped.
            scene::SMesh* own = authoring->getMeshManipulator()->createMeshCopy(cube);
            node->setOwnMesh(own);
            own->drop();
            cube->drop();
            node->drop();
            addStartCamera(authoring, core::vector3df(0, 6, -16), core::vector3df(0, 0, 0));
        },
        {texture});
    ASSERT_NE(smgr, nullptr);
    video::IImage* picture = draw(smgr, 1000);
    // A sixth of 19200 is 3200 pixels; this catches an empty or nearly empty picture before the
    // comparison with the stored one.
    EXPECT_GT(coveredPixels(picture), PictureSize.getArea() / 6);
    expectStoredPicture(picture, "textured_mesh");
    picture->drop();
}

TEST_F(MeshPicture, CharacterImportedByQsdocAtTwoFramesOfANamedRange)
{
    const std::string model = std::string(Models) + "character.b3d";
    const std::string skinPath = std::string(Models) + "character.png";
    STarnoEmbeddedFile skin;
    if (!readTexture(skinPath, skin))
        GTEST_SKIP() << skinPath << " is not installed";
    CTarnoModelImporter importer(Author);
    // This import supplies the mesh for the authoring scene and its embedded files. The ranges
    // must agree with those given to qsdoc below, since the player sees the qsdoc import.
    scene::IMesh* imported = importer.import(
        model.c_str(), "character.b3d", {{"stand", 0.f, 79.f, 30.f}, {"walk", 168.f, 187.f, 30.f}});
    ASSERT_NE(imported, nullptr);
    std::vector<STarnoEmbeddedFile> files = {skin};
    files.insert(files.end(), importer.getEmbeddedFiles().begin(),
                 importer.getEmbeddedFiles().end());
    // The document the player loads has its mesh imported by qsdoc compile from the model.
    Transform = [&](const std::vector<u8>& authored)
    {
        // Runs inside roundTrip between writing and loading. The embedded file is found by the
        // name character.b3d, so that must equal the name given to the importer above.
        return reimportWithQsdoc(
            authored, "character.b3d", model,
            nlohmann::json::parse(R"([{"name": "stand", "begin": 0, "end": 79, "speed": 30},
                                      {"name": "walk", "begin": 168, "end": 187, "speed": 30}])"));
    };
    scene::ISceneManager* smgr = roundTrip(
        [&](scene::ISceneManager* authoring)
        {
            scene::ISceneNode* node = new scene::CTarnoAnimatedMeshSceneNode(
                static_cast<scene::IAnimatedMesh*>(static_cast<scene::ISkinnedMesh*>(imported)),
                authoring->getRootSceneNode(), authoring, 2, Author, core::vector3df(0, 0, 0),
                core::vector3df(0, 20, 0));
            // The model carries no texture of its own; the game gives it its skin.
            video::ITexture* texture = Author->getVideoDriver()->getTexture(skinPath.c_str());
            Author->getVideoDriver()->renameTexture(texture, "character.png");
            node->setMaterialTexture(0, texture);
            node->setMaterialFlag(video::EMF_LIGHTING, false);
            node->drop();
            addStartCamera(authoring, core::vector3df(0, 10, -16), core::vector3df(0, 8, 0));
        },
        files);
    // The build callback uses the mesh, so it can't be dropped before roundTrip has returned.
    imported->drop();
    ASSERT_NE(smgr, nullptr);
    scene::ISceneNode* character =
        smgr->getSceneNodeFromType(static_cast<scene::ESCENE_NODE_TYPE>(scene::ETNT_ANIMATED_MESH));
    ASSERT_NE(character, nullptr);

    // Walk, without blending, from engine time 1000 at 30 frames per second.
    Device->getTimer()->setTime(1000);
    // The attributes are read out, two of them changed and the set read back, so the other
    // properties keep their loaded values. The time is set first because the walk counts from the
    // moment it is chosen.
    io::IAttributes* attributes = Device->getFileSystem()->createEmptyAttributes();
    character->serializeAttributes(attributes);
    attributes->setAttribute("Animation", "walk");
    attributes->setAttribute("AnimationBlending", false);
    character->deserializeAttributes(attributes);
    attributes->drop();
    auto* animated = static_cast<scene::CTarnoAnimatedMeshSceneNode*>(character);
    // These bounds come from the ranges in the JSON, so they show that the named range survived
    // the dump, the compile and the load.
    EXPECT_EQ(animated->getStartFrame(), 168);
    EXPECT_EQ(animated->getEndFrame(), 187);
    ASSERT_EQ(animated->getMaterialCount(), 1u);
    EXPECT_NE(animated->getMaterial(0).getTexture(0), nullptr);

    // 67 ms at 30 frames per second is 2.01 frames, so 168 becomes 170.01, within the tolerance of
    // 0.1. In the same way 400 ms is 12 frames and gives 180. The frame number is read after draw,
    // because drawing is what advances it.
    video::IImage* early = draw(smgr, 1000 + 67);
    EXPECT_NEAR(animated->getFrameNr(), 170.f, 0.1f);
    video::IImage* late = draw(smgr, 1000 + 400);
    EXPECT_NEAR(animated->getFrameNr(), 180.f, 0.1f);
    // Guards against a blank picture, which would otherwise be stored unnoticed when the pictures
    // are being updated.
    EXPECT_GT(coveredPixels(early), 300u);
    expectStoredPicture(early, "character_walk_170");
    expectStoredPicture(late, "character_walk_180");

    // The pose moved between the frames.
    u32 changed = 0;
    for (u32 y = 0; y < PictureSize.Height; ++y)
        for (u32 x = 0; x < PictureSize.Width; ++x)
            if (early->getPixel(x, y) != late->getPixel(x, y))
                ++changed;
    // Both pictures share camera and background, so pixels that differ come from the moved pose. A
    // node stuck on one frame would give none.
    EXPECT_GT(changed, 50u);
    early->drop();
    late->drop();
}

TEST_F(MeshPicture, OneShadowPerAnimatedNode)
{
    // Shadow volumes are drawn through the stencil buffer, so without one there is nothing to
    // test.
    if (!Device->getVideoDriver()->queryFeature(video::EVDF_STENCIL_BUFFER))
        GTEST_SKIP() << "no stencil buffer";
    CLogRecorder log;
    Device->setEventReceiver(&log);
    // The recorder must see warnings, while plain information lines would upset the exact line
    // count checked below.
    Device->getLogger()->setLogLevel(ELL_WARNING);
    scene::ISceneManager* smgr = scene::createTarnoSceneManager(Device);
    scene::ISkinnedMesh* mesh = smgr->createSkinnedMesh();
    // The mesh has no buffers or joints; the test is about the node's children and the log, so
    // nothing needs drawing.
    mesh->finalize();
    scene::CTarnoAnimatedMeshSceneNode* node =
        new scene::CTarnoAnimatedMeshSceneNode(mesh, smgr->getRootSceneNode(), smgr, 1, Device);

    // The node owns the shadow as its child. The test takes no reference and so doesn't drop it.
    scene::IShadowVolumeSceneNode* shadow = node->addShadowVolumeSceneNode();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->getParent(), node);
    EXPECT_EQ(node->getChildren().size(), 1u);
    // A second request gives null and one log line, and leaves the first shadow in place.
    EXPECT_EQ(node->addShadowVolumeSceneNode(), nullptr);
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_EQ(log.Lines[0], "This node already has a shadow.");

    // Removing the shadow frees the place for a new one.
    shadow->remove();
    EXPECT_NE(node->addShadowVolumeSceneNode(), nullptr);

    // The recorder lives on the stack, so the device must let go of it before the function
    // returns.
    Device->setEventReceiver(nullptr);
    node->drop();
    mesh->drop();
    smgr->drop();
}
