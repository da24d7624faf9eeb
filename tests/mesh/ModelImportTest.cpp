/*
 * Tests importing model files and loading the result on another device. A static model becomes a
 * plain mesh plus embedded textures, while a skinned one becomes an embedded mesh file with named
 * animation ranges. loadOnPlayer writes these to bytes and reads them on the second device, whose
 * texture and mesh caches are separate, so what is found there came through the bytes.
 */
#include "MeshTestSupport.h"

#include "document/CTarnoDocumentLoader.h"
#include "document/CTarnoDocumentSaver.h"
#include "record/CTarnoMeshReader.h"
#include "record/CTarnoMeshWriter.h"
#include "document/CTarnoModelImporter.h"
#include "engine/CTarnoAnimationRanges.h"

#include <algorithm>

using namespace irr;

namespace
{

// These models are installed on the machine and not kept with the tests.
const char* const SPIDER = "/usr/share/assimp/models/OBJ/spider.obj";
const char* const CHARACTER =
    "/usr/share/games/minetest/games/minetest_game/mods/player_api/models/character.b3d";

//! A second device, standing for the player that loads what was imported.
struct SPlayerDevice
{
    SPlayerDevice() { Device = createDevice(video::EDT_NULL); }
    ~SPlayerDevice() { Device->drop(); }
    IrrlichtDevice* Device;
};

} // namespace

class ModelImportTest : public MeshTest
{
protected:
    void requireModel(const char* path)
    {
        if (!Device->getFileSystem()->existFile(path))
            GTEST_SKIP() << path << " is not installed";
    }

    //! Writes the embedded files, then the static mesh when there is one, and reads both
    //! back on the player's device.
    scene::SMesh* loadOnPlayer(IrrlichtDevice* player, const CTarnoModelImporter& importer,
                               scene::IMesh* staticMesh)
    {
        CTarnoSerializer writer(Device);
        // Embedded files go before the mesh, since the mesh refers to its textures by name and
        // they must be on the player's device by then. Reading below follows the same order, chunk
        // 12 and then 14.
        CTarnoDocumentSaver(writer).writeEmbeddedFiles(importer.getEmbeddedFiles());
        if (staticMesh)
            CTarnoMeshWriter::writeStaticMesh(writer, staticMesh);
        Bytes = writer.data();
        io::IReadFile* file = player->getFileSystem()->createMemoryReadFile(
            Bytes.data(), static_cast<s32>(Bytes.size()), "archive", false);
        CTarnoDeserializer reader(file, player, nullptr);
        file->drop();
        EXPECT_EQ(reader.readChunkHeader(), 12);
        CTarnoDocumentLoader(reader).readEmbeddedFiles(nullptr, nullptr);
        if (!staticMesh)
            return nullptr;
        EXPECT_EQ(reader.readChunkHeader(), 14);
        // The caller has to drop the returned mesh. Without a static mesh the function returns
        // null, and a skinned mesh is looked up in the player's cache instead.
        return CTarnoMeshReader::readStaticMesh(reader, "spider");
    }
};

TEST_F(ModelImportTest, StaticModelsBecomeOwnMeshesWithTheirTexturesEmbedded)
{
    requireModel(SPIDER);
    CTarnoModelImporter importer(Device);
    scene::IMesh* mesh = importer.import(SPIDER, "spider");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(dynamic_cast<scene::ISkinnedMesh*>(mesh), nullptr);
    // The import leaves nothing in the mesh cache, so the returned reference is what keeps the
    // mesh alive.
    EXPECT_EQ(Device->getSceneManager()->getMeshCache()->getMeshCount(), 0u);
    // Spider legs reach far beyond the unit box of an unset bounding box.
    EXPECT_GT(mesh->getBoundingBox().getExtent().X, 10.f);
    for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
        EXPECT_TRUE(mesh->getMeshBuffer(i)->getBoundingBox().isFullInside(mesh->getBoundingBox()));

    std::vector<std::string> names;
    for (const STarnoEmbeddedFile& file : importer.getEmbeddedFiles())
    {
        EXPECT_EQ(file.Kind, STarnoEmbeddedFile::TEXTURE);
        EXPECT_FALSE(file.Data.empty());
        names.push_back(file.Name.c_str());
    }
    // Each texture once, under an internal name made of its file name.
    ASSERT_FALSE(names.empty());
    // The internal name is a # followed by the file name, with no folder in it.
    EXPECT_NE(std::find(names.begin(), names.end(), "#SpiderTex.jpg"), names.end());
    for (const std::string& name : names)
    {
        EXPECT_EQ(name.find('/'), std::string::npos) << name;
        // Several buffers may use one texture, which must still be embedded a single time.
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
    }

    SPlayerDevice player;
    scene::SMesh* loaded = loadOnPlayer(player.Device, importer, mesh);
    ASSERT_EQ(loaded->getMeshBufferCount(), mesh->getMeshBufferCount());
    u32 textured = 0;
    for (u32 i = 0; i < loaded->getMeshBufferCount(); ++i)
    {
        const video::ITexture* texture = loaded->getMeshBuffer(i)->getMaterial().getTexture(0);
        const video::ITexture* original = mesh->getMeshBuffer(i)->getMaterial().getTexture(0);
        // Either both buffers have a texture or neither has one.
        ASSERT_EQ(texture != nullptr, original != nullptr);
        if (!texture)
            continue;
        ++textured;
        // The textures belong to different devices, so names and sizes are compared instead of
        // pointers.
        EXPECT_EQ(texture->getName().getPath(), original->getName().getPath());
        EXPECT_EQ(texture->getSize(), original->getSize());
    }
    // Guards against a loop that skipped every buffer and so compared nothing.
    EXPECT_GT(textured, 0u);
    loaded->drop();
    mesh->drop();
}

TEST_F(ModelImportTest, SkinnedModelsBecomeEmbeddedMeshFilesWithTheirNamedRanges)
{
    requireModel(CHARACTER);
    CTarnoModelImporter importer(Device);
    scene::IMesh* mesh = importer.import(
        CHARACTER, "character.b3d", {{"stand", 0.f, 79.f, 30.f}, {"walk", 168.f, 187.f, 30.f}});
    auto* skinned = dynamic_cast<scene::ISkinnedMesh*>(mesh);
    ASSERT_NE(skinned, nullptr);
    scene::IMeshCache* cache = Device->getSceneManager()->getMeshCache();
    // The cache knows the mesh by the name given to import and no longer by the path it was loaded
    // from.
    EXPECT_EQ(cache->getMeshByName("character.b3d"), skinned);
    EXPECT_EQ(cache->getMeshByName(CHARACTER), nullptr);
    ASSERT_FALSE(importer.getEmbeddedFiles().empty());
    // The mesh file comes last in the list, after any textures.
    EXPECT_EQ(importer.getEmbeddedFiles().back().Kind, STarnoEmbeddedFile::MESH);

    SPlayerDevice player;
    loadOnPlayer(player.Device, importer, nullptr);
    auto* loaded = dynamic_cast<scene::ISkinnedMesh*>(
        player.Device->getSceneManager()->getMeshCache()->getMeshByName("character.b3d"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getJointCount(), skinned->getJointCount());
    EXPECT_EQ(loaded->getMeshBufferCount(), skinned->getMeshBufferCount());
    EXPECT_EQ(loaded->getFrameCount(), skinned->getFrameCount());
    // The range was given to the importer on the first device, so finding it here shows that it
    // travelled with the embedded file.
    const scene::STarnoAnimationRange* walk = scene::CTarnoAnimationRanges::find(loaded, "walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->Begin, 168.f);
    EXPECT_EQ(walk->End, 187.f);
    mesh->drop();
}

TEST_F(ModelImportTest, AFileTheEngineCannotLoadGivesNullAndALogLine)
{
    CTarnoModelImporter importer(Device);
    // A source file stands in for a model no loader accepts. The log line must be at least a
    // warning, since the fixture filters out lower levels, and no half-finished embedded file may
    // remain.
    EXPECT_EQ(importer.import(QS_TEST_DATA "/mesh/ModelImportTest.cpp", "broken"), nullptr);
    EXPECT_TRUE(logged("CTarnoModelImporter: cannot load model"));
    EXPECT_TRUE(importer.getEmbeddedFiles().empty());
}
