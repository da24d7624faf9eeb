// Embedded textures are found by the names the document stores, whether the document is
// appended to the player or played with --document; a file of that name beside the
// document wins unless the name holds "#". Needs a display (run under xvfb-run).

#include "player/CPlayer.h"

#include "nodes/CTarnoAnimatedMeshSceneNode.h"
#include "nodes/CTarnoMeshSceneNode.h"
#include "record/CTarnoMeshWriter.h"
#include "tests/meshnodes/MeshNodeFixtures.h"

#include "PlayerTestSupport.h"

#include <filesystem>

using namespace irr;

namespace
{

namespace fs = std::filesystem;

// The tests find their node again by this id after the document has been loaded.
const s32 QuadId = 7;

//! A PNG of one colour and the given edge length.
Bytes picture(u32 edge, u32 colour)
{
    SIrrlichtCreationParameters parameters;
    parameters.DriverType = video::EDT_NULL;
    parameters.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(parameters);
    video::IVideoDriver* driver = device->getVideoDriver();
    // The caller owns the created image and must drop it, here before the device that made it.
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(edge, edge));
    image->fill(video::SColor(colour));
    const std::string path = testFilePath("picture.png");
    driver->writeImageToFile(image, path.c_str());
    image->drop();
    device->drop();
    const std::string bytes = readText(path);
    return Bytes(bytes.begin(), bytes.end());
}

//! One scene with a cube whose first material's first layer names textureName, and an
//! embedded 2 x 2 texture stored under that name.
Bytes documentNaming(const std::string& textureName)
{
    // The callback fills the scene and the list after it holds the embedded files; both use
    // textureName, which is the only link between the material and the picture.
    return makeDocument(
        [&](CTarnoDocument& d, CTarno3DScene& s)
        {
            scene::ISceneManager* smgr = s.getSceneManager();
            scene::IMesh* cube = smgr->getGeometryCreator()->createCubeMesh();
            // The node takes its own reference to the cube and the root node takes one to the
            // node, so the two drops below give up only the references held here.
            CTarnoMeshSceneNode* node =
                new CTarnoMeshSceneNode(cube, smgr->getRootSceneNode(), smgr, QuadId);
            node->setOwnMesh(cube);
            cube->drop();
            video::IVideoDriver* driver = smgr->getVideoDriver();
            video::IImage* image =
                driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(1, 1));
            node->getMaterial(0).setTexture(0, driver->addTexture(textureName.c_str(), image));
            image->drop();
            node->drop();
        },
        {{STarnoEmbeddedFile::TEXTURE, textureName.c_str(), picture(2, 0xFFFF0000)}});
}

// Gives each test an empty folder, which serves as the directory of both the executable and the
// document.
class EmbeddedFileLookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display (run under xvfb-run)";
        Folder = testFilePath("folder");
        // Files left by an earlier run could win over the embedded texture, so the folder is
        // emptied first.
        fs::remove_all(Folder);
        fs::create_directories(Folder);
    }
    void TearDown() override { fs::remove_all(Folder); }

    //! The edge length of the quad's texture when played in the mode asked for; 0 when
    //! it has none.
    u32 playedTextureEdge(const Bytes& document, bool published) const
    {
        SPlayerSettings settings;
        // The textures are loaded by a real OpenGL driver, which is why SetUp skips without a
        // display.
        settings.DriverType = video::EDT_OPENGL;
        settings.WindowWidth = 64;
        settings.WindowHeight = 64;
        SPlayerOptions options;
        const std::string exe = Folder + "/app";
        const std::string file = Folder + "/document.qsd";
        // A published document goes into the executable itself. Otherwise the executable carries
        // an empty document and the real one lies beside it, so a quad found in that mode can only
        // have come from DocumentPath.
        if (published)
            writeBytes(exe, makeExecutable(document, settings));
        else
        {
            writeBytes(exe, makeExecutable(makeDocument([](CTarnoDocument&, CTarno3DScene&) {}),
                                           settings));
            writeBytes(file, document);
            options.DocumentPath = file.c_str();
        }
        CPlayer player(options, exe.c_str(), createEngineDevice);
        // A missing scene, node, material or texture all end in 0, which matches no expected edge,
        // so a failed load shows as a failed comparison and not as a crash.
        scene::ISceneNode* quad = player.getActiveSceneManager()
                                      ? player.getActiveSceneManager()->getSceneNodeFromId(QuadId)
                                      : nullptr;
        video::ITexture* texture =
            quad && quad->getMaterialCount() ? quad->getMaterial(0).getTexture(0) : nullptr;
        // The original size is used because a driver may enlarge the texture it keeps in memory.
        return texture ? texture->getOriginalSize().Width : 0;
    }

    std::string Folder;
};

TEST_F(EmbeddedFileLookupTest, NamesFindTheSameTextureInBothModes)
{
    // The edge length tells which picture was loaded: 2 is the embedded one, 4 the one beside the
    // document.
    const u32 Embedded = 2, OnDisk = 4;
    // The cases cover a bare name, a name with "#" whose disk file must be ignored, folders with
    // single and doubled slashes, a disk file that differs only in case and so must not match, and
    // two exact matches where the disk file wins.
    const struct
    {
        const char* Name;
        const char* DiskFile; // beside the document, or null
        u32 Edge;
    } cases[] = {
        {"red.png", nullptr, Embedded},
        {"#red.png", "#red.png", Embedded},
        {"textures/red.png", nullptr, Embedded},
        {"textures//red.png", nullptr, Embedded},
        {"red.png", "RED.PNG", Embedded},
        {"red.png", "red.png", OnDisk},
        {"textures/red.png", "textures/red.png", OnDisk},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.Name) + " beside " + (c.DiskFile ? c.DiskFile : "nothing"));
        // Each case starts clean, or a picture from the case before could win. The textures folder
        // is made each time because the last case writes into it.
        fs::remove_all(Folder);
        fs::create_directories(Folder + "/textures");
        if (c.DiskFile)
            writeBytes(Folder + "/" + c.DiskFile, picture(OnDisk, 0xFF00FF00));
        const Bytes document = documentNaming(c.Name);
        // Both modes play the same bytes with the same files around them, so a difference between
        // the two results comes from the lookup alone.
        EXPECT_EQ(playedTextureEdge(document, true), c.Edge) << "published";
        EXPECT_EQ(playedTextureEdge(document, false), c.Edge) << "--document";
    }
}

TEST(EmbeddedMeshLookupTest, AnimatedMeshNodeFindsItsEmbeddedMeshInBothModes)
{
    // The embedded skinned mesh "walker.b3d", written on a device of its own.
    SIrrlichtCreationParameters parameters;
    parameters.DriverType = video::EDT_NULL;
    parameters.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(parameters);
    // This mesh exists only to be written out; the document below builds its own in another scene
    // manager.
    scene::ISkinnedMesh* stored = makeSkinnedMesh(device->getSceneManager(), 1);
    CTarnoSerializer meshWriter(device);
    CTarnoMeshWriter::writeEmbeddedMeshFile(meshWriter, stored);
    stored->drop();
    const STarnoEmbeddedFile meshFile{STarnoEmbeddedFile::MESH, "walker.b3d", meshWriter.data()};
    device->drop();

    const Bytes document = makeDocument(
        [](CTarnoDocument&, CTarno3DScene& s)
        {
            scene::ISceneManager* smgr = s.getSceneManager();
            scene::ISkinnedMesh* mesh = makeSkinnedMesh(smgr, 1);
            // The mesh is cached under the name that the embedded file carries, so the node's mesh
            // and that file share "walker.b3d".
            smgr->getMeshCache()->addMesh("walker.b3d", mesh);
            scene::CTarnoAnimatedMeshSceneNode* node = new scene::CTarnoAnimatedMeshSceneNode(
                mesh, smgr->getRootSceneNode(), smgr, QuadId, nullptr);
            mesh->drop();
            node->drop();
        },
        {meshFile});
    const std::string folder = testFilePath("folder");
    fs::create_directories(folder);
    for (const bool published : {true, false})
    {
        SCOPED_TRACE(published ? "published" : "--document");
        const std::string exe = folder + "/app";
        SPlayerOptions options;
        // The null driver suffices here, so this test needs no display and does not use the
        // fixture. As above, the executable holds an empty document when the real one is given by
        // path.
        writeBytes(exe,
                   makeExecutable(published ? document
                                            : makeDocument([](CTarnoDocument&, CTarno3DScene&) {}),
                                  nullDriverSettings()));
        if (!published)
        {
            writeBytes(folder + "/walker.qsd", document);
            options.DocumentPath = (folder + "/walker.qsd").c_str();
        }
        CPlayer player(options, exe.c_str(), createEngineDevice);
        ASSERT_NE(player.getActiveSceneManager(), nullptr);
        // The cast gives null both for a missing node and for a node of another type, so the one
        // assertion below covers both.
        scene::IAnimatedMeshSceneNode* node = dynamic_cast<scene::IAnimatedMeshSceneNode*>(
            player.getActiveSceneManager()->getSceneNodeFromId(QuadId));
        ASSERT_NE(node, nullptr);
        // The node can load without its mesh, so finding the node is not enough; this is the check
        // that the embedded mesh was found.
        EXPECT_NE(node->getMesh(), nullptr);
    }
    fs::remove_all(folder);
}

} // namespace
