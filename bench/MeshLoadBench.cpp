// Loading the same model through the engine's own loader (from disk) and through the
// document's embedded encoding (from memory).
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoMeshReader.h"
#include "record/CTarnoMeshWriter.h"
#include "record/CTarnoSerializer.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

using namespace irr;

namespace
{

const char* const CHARACTER =
    "/usr/share/games/minetest/games/minetest_game/mods/player_api/models/character.b3d";
const char* const SPIDER = "/usr/share/assimp/models/OBJ/spider.obj";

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

//! The engine loader, bypassing the mesh cache so that every iteration really loads.
void loadWithEngine(benchmark::State& state, const char* path)
{
    scene::ISceneManager* smgr = device()->getSceneManager();
    if (!device()->getFileSystem()->existFile(path))
    {
        state.SkipWithError("model not installed");
        return;
    }
    for (auto _ : state)
    {
        scene::IAnimatedMesh* mesh = smgr->getMesh(path);
        benchmark::DoNotOptimize(mesh);
        smgr->getMeshCache()->removeMesh(mesh);
    }
}

//! The embedded encoding of the same model.
std::vector<u8> encode(const char* path, bool skinned)
{
    scene::ISceneManager* smgr = device()->getSceneManager();
    scene::IAnimatedMesh* mesh = smgr->getMesh(path);
    CTarnoSerializer writer(device());
    if (skinned)
        CTarnoMeshWriter::writeEmbeddedMeshFile(writer, static_cast<scene::ISkinnedMesh*>(mesh));
    else
        CTarnoMeshWriter::writeStaticMesh(writer, mesh->getMesh(0));
    smgr->getMeshCache()->removeMesh(mesh);
    return writer.data();
}

void loadEmbedded(benchmark::State& state, const char* path, bool skinned)
{
    if (!device()->getFileSystem()->existFile(path))
    {
        state.SkipWithError("model not installed");
        return;
    }
    std::vector<u8> bytes = encode(path, skinned);
    for (auto _ : state)
    {
        io::IReadFile* file = device()->getFileSystem()->createMemoryReadFile(
            bytes.data(), static_cast<s32>(bytes.size()), "archive", false);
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
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_SkinnedB3DEngineLoader(benchmark::State& state)
{
    loadWithEngine(state, CHARACTER);
}
void BM_SkinnedEmbedded(benchmark::State& state)
{
    loadEmbedded(state, CHARACTER, true);
}
void BM_StaticObjEngineLoader(benchmark::State& state)
{
    loadWithEngine(state, SPIDER);
}
void BM_StaticEmbedded(benchmark::State& state)
{
    loadEmbedded(state, SPIDER, false);
}

} // namespace

BENCHMARK(BM_SkinnedB3DEngineLoader);
BENCHMARK(BM_SkinnedEmbedded);
BENCHMARK(BM_StaticObjEngineLoader);
BENCHMARK(BM_StaticEmbedded);
BENCHMARK_MAIN();
