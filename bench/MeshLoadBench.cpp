// Loading the same model through the engine's own loader and through the document's
// embedded encoding, both from memory: the model's files (the OBJ's material file too) are
// read into memory once and served from there, and its textures are in the driver's cache
// for both. Each iteration loads the model both ways, in alternating order; "ratio" is the
// embedded encoding's time over the engine loader's.
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoMeshReader.h"
#include "record/CTarnoMeshWriter.h"
#include "record/CTarnoSerializer.h"

#include "bench/CAlternatingPair.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using namespace irr;

namespace
{

const char* const CHARACTER =
    "/usr/share/games/minetest/games/minetest_game/mods/player_api/models/character.b3d";
const char* const SPIDER = "/usr/share/assimp/models/OBJ/spider.obj";
const char* const SPIDER_MATERIALS = "/usr/share/assimp/models/OBJ/spider.mtl";

IrrlichtDevice* device()
{
    static IrrlichtDevice* instance = []
    {
        IrrlichtDevice* d = createDevice(video::EDT_NULL);
        d->getLogger()->setLogLevel(ELL_NONE);
        return d;
    }();
    return instance;
}

std::vector<u8> fileBytes(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<u8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

//! Files held in memory under their full names, so that a loader asking the file system
//! for a model's side files gets them from memory too.
class CMemoryArchive : public io::IFileArchive, public io::IFileList
{
public:
    void add(const io::path& name, std::vector<u8> bytes) { Files[name] = std::move(bytes); }

    io::IReadFile* createAndOpenFile(const io::path& filename) override
    {
        auto found = Files.find(filename);
        if (found == Files.end())
            return nullptr;
        return device()->getFileSystem()->createMemoryReadFile(
            found->second.data(), s32(found->second.size()), filename, false);
    }
    io::IReadFile* createAndOpenFile(u32) override { return nullptr; }
    const io::IFileList* getFileList() const override { return this; }

    u32 getFileCount() const override { return 0; }
    const io::path& getFileName(u32) const override { return Empty; }
    const io::path& getFullFileName(u32) const override { return Empty; }
    u32 getFileSize(u32) const override { return 0; }
    u32 getFileOffset(u32) const override { return 0; }
    u32 getID(u32) const override { return 0; }
    bool isDirectory(u32) const override { return false; }
    s32 findFile(const io::path& filename, bool isFolder) const override
    {
        return !isFolder && Files.count(filename) ? 0 : -1;
    }
    const io::path& getPath() const override { return Empty; }
    u32 addItem(const io::path&, u32, u32, bool, u32) override { return 0; }
    void sort() override {}

private:
    std::map<io::path, std::vector<u8>> Files;
    io::path Empty;
};

//! The embedded encoding of the model.
std::vector<u8> encode(scene::IAnimatedMesh* mesh, bool skinned)
{
    CTarnoSerializer writer(device());
    if (skinned)
        CTarnoMeshWriter::writeEmbeddedMeshFile(writer, static_cast<scene::ISkinnedMesh*>(mesh));
    else
        CTarnoMeshWriter::writeStaticMesh(writer, mesh->getMesh(0));
    return writer.data();
}

//! The engine's loader on the model's bytes; the mesh cache is bypassed so that every
//! iteration really loads.
void loadWithEngine(CMemoryArchive& archive, const char* path)
{
    scene::ISceneManager* smgr = device()->getSceneManager();
    io::IReadFile* file = archive.createAndOpenFile(path);
    scene::IAnimatedMesh* mesh = smgr->getMesh(file);
    file->drop();
    benchmark::DoNotOptimize(mesh);
    smgr->getMeshCache()->removeMesh(mesh);
}

void loadEmbedded(std::vector<u8>& bytes, bool skinned)
{
    io::IReadFile* file = device()->getFileSystem()->createMemoryReadFile(
        bytes.data(), static_cast<s32>(bytes.size()), "embedded", false);
    CTarnoDeserializer reader(file, device(), nullptr);
    file->drop();
    scene::IMesh* mesh = nullptr;
    if (skinned)
        mesh = CTarnoMeshReader::readEmbeddedMeshFile(reader, static_cast<s32>(bytes.size()));
    else
    {
        reader.readChunkHeader();
        mesh = CTarnoMeshReader::readStaticMesh(reader);
    }
    benchmark::DoNotOptimize(mesh);
    mesh->drop();
}

void BM_EmbeddedOverEngineLoader(benchmark::State& state, const char* path, const char* sideFile,
                                 bool skinned)
{
    io::IFileSystem* fileSystem = device()->getFileSystem();
    if (!fileSystem->existFile(path))
    {
        state.SkipWithError("model not installed");
        return;
    }
    CMemoryArchive* archive = new CMemoryArchive();
    archive->add(path, fileBytes(path));
    if (sideFile)
        archive->add(sideFile, fileBytes(sideFile));
    fileSystem->addFileArchive(archive);

    // The first load puts the textures into the driver's cache, for both ways.
    scene::ISceneManager* smgr = device()->getSceneManager();
    io::IReadFile* file = archive->createAndOpenFile(path);
    scene::IAnimatedMesh* mesh = smgr->getMesh(file);
    file->drop();
    std::vector<u8> bytes = encode(mesh, skinned);
    smgr->getMeshCache()->removeMesh(mesh);

    CAlternatingPair pair;
    for (auto _ : state)
    {
        pair.turn(
            [&](int which)
            {
                if (which == 0)
                    loadEmbedded(bytes, skinned);
                else
                    loadWithEngine(*archive, path);
            });
    }
    // The file system took over the creation reference.
    fileSystem->removeFileArchive(archive);

    pair.report<std::micro>(state, "embedded", "engine", "us", double(state.iterations()));
    state.counters["embedded_bytes"] = double(bytes.size());
}

} // namespace

BENCHMARK_CAPTURE(BM_EmbeddedOverEngineLoader, SkinnedB3D, CHARACTER, nullptr, true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_EmbeddedOverEngineLoader, StaticObj, SPIDER, SPIDER_MATERIALS, false)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
