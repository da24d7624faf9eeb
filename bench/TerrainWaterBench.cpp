// Frame cost of a 256 × 256 terrain with a reflecting water surface, against the same scene
// without the water (the reflection's share) and against the engine's stock terrain node on
// the same height grid. The cases alternate frame by frame in one run. Run under xvfb-run:
// the reflection needs OpenGL.

#include "engine/CTarnoSceneManager.h"
#include "engine/ETarnoNodeTypes.h"
#include "engine/TarnoMaterialTypes.h"
#include "engine/TarnoSceneManagers.h"
#include "nodes/CTarnoNodeFactory.h"
#include "nodes/CTarnoTerrainSceneNode.h"
#include "nodes/CTarnoWaterSceneNode.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

using namespace irr;

namespace
{

// Points per side, so there are 255 cells per side and, at 4 units each, a terrain 1,020 units
// wide. GridSize - 1 must equal CellsPerChunk * Chunks for the chunks to cover the grid exactly.
const s32 GridSize = 256;
const s32 CellSize = 4;
const s32 CellsPerChunk = 17; // 15 × 17 = 255 cells
const s32 Chunks = 15;
const f32 MaxHeight = 40;
// Lies between the lowest and highest terrain, so the water surface cuts through the hills and is
// partly hidden by them.
const f32 WaterLevel = 15;
const u16 TypeBodyChunk = 10;

//! The height grid as 8-bit levels, so that the stock terrain's height map holds it exactly.
u32 level(s32 i, s32 j)
{
    // The sum of sine and cosine lies in -2 to 2, so adding 2 and dividing by 4 brings it to 0 to
    // 1 and the level to 0 to 255. At (0, 0) it is (0 + 1 + 2) / 4 = 0.75, which rounds to level
    // 191.
    const f32 wave = (std::sin(i * 0.05f) + std::cos(j * 0.07f) + 2) / 4;
    return u32(std::lround(wave * 255));
}

// Computed from the rounded level, not from the wave, so both terrains get the same steps. Level
// 191 becomes 191 * 40 / 255, about 29.96.
f32 heightOf(s32 i, s32 j)
{
    return level(i, j) * MaxHeight / 255;
}

//! Writes the terrain's body the way a document holds it and reads it into the node.
void readTerrain(IrrlichtDevice* device, CTarnoTerrainSceneNode* terrain)
{
    // The order and types of the writes must match what readBody reads; the chunk has no field
    // names to recover by.
    CTarnoSerializer writer(device);
    writer.beginChunk(TypeBodyChunk);
    // World size of the grid: 255 cells of 4 units, 1,020.
    const s32 extent = CellSize * (GridSize - 1);
    writer.writeBox3(core::aabbox3df(0, 0, 0, f32(extent), MaxHeight, f32(extent)));
    writer.writeInt32(0);
    for (s32 value : {extent, CellSize, CellSize * CellsPerChunk, Chunks, Chunks, GridSize,
                      GridSize, CellsPerChunk})
        writer.writeInt32(value);
    writer.writeInt32(1);
    writer.writeVector3(core::vector3df(0, 0, 0));
    writer.writeFloat32(0.02f);
    writer.writeInt32(2);
    writer.writeFileName("bench_grass");
    writer.writeFileName("bench_rock");
    // 65,536 points follow, row by row with i running fastest, each as a height and an integer.
    writer.writeInt32(GridSize * GridSize);
    for (s32 j = 0; j < GridSize; ++j)
        for (s32 i = 0; i < GridSize; ++i)
        {
            writer.writeFloat32(heightOf(i, j));
            // Heights above 25 correspond to levels from 160 up, since 25 * 255 / 40 is 159.4.
            writer.writeInt32(heightOf(i, j) > 25 ? 1 : 0);
        }
    writer.writeInt32(0);
    writer.writeInt32(0);
    writer.endChunk();
    // The file reads straight from the writer's bytes. The false leaves their ownership with the
    // writer, which must stay alive and unchanged until reading ends; it does, as both live to the
    // end of this function.
    io::IReadFile* file = device->getFileSystem()->createMemoryReadFile(
        const_cast<u8*>(writer.data().data()), s32(writer.data().size()), "terrain", false);
    CTarnoDeserializer reader(file, device, nullptr);
    file->drop();
    // The body sits inside a chunk, so its header has to be consumed before readBody sees the
    // first field.
    reader.readChunkHeader();
    terrain->readBody(reader);
    // A new texture scale builds the chunk meshes from the grid.
    io::IAttributes* attributes = device->getFileSystem()->createEmptyAttributes();
    attributes->addFloat("TextureScale", 0.05f);
    terrain->deserializeAttributes(attributes);
    attributes->drop();
}

// Builds one flat square as large as the terrain, at height 0; the node's position raises it to
// the water level. The caller receives the only reference and must drop it.
scene::SMesh* createWaterSurface(video::ITexture* normalMap)
{
    const f32 size = f32(CellSize * (GridSize - 1));
    scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
    const core::vector3df corners[4] = {{0, 0, 0}, {size, 0, 0}, {0, 0, size}, {size, 0, size}};
    // Texture coordinates equal the corner's x and z, so they run from 0 to 1,020 and the texture
    // repeats once per unit before any scaling.
    for (const core::vector3df& corner : corners)
        buffer->Vertices.push_back(video::S3DVertex(corner, core::vector3df(0, 1, 0),
                                                    video::SColor(0xFFFFFFFF),
                                                    core::vector2df(corner.X, corner.Z)));
    // Two triangles, both clockwise seen from above, which is the front side for Irrlicht.
    for (u16 index : {0, 2, 3, 0, 3, 1})
        buffer->Indices.push_back(index);
    buffer->Material.setTexture(0, normalMap);
    // The buffer's box must be up to date first, because the mesh builds its own from the boxes of
    // its buffers.
    buffer->recalculateBoundingBox();
    scene::SMesh* mesh = new scene::SMesh();
    mesh->addMeshBuffer(buffer);
    buffer->drop();
    mesh->recalculateBoundingBox();
    return mesh;
}

// Registers a single-colour texture under a name by which it can be found later. The driver owns
// the returned texture, so callers must not drop it.
video::ITexture* addFilled(video::IVideoDriver* driver, const c8* name, video::SColor color)
{
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(16, 16));
    image->fill(color);
    video::ITexture* texture = driver->addTexture(name, image);
    image->drop();
    return texture;
}

//! The three scenes on one OpenGL device: our terrain with water, without, and the stock
//! terrain node.
struct SBenchScenes
{
    SBenchScenes()
    {
        SIrrlichtCreationParameters parameters;
        parameters.DriverType = video::EDT_OPENGL;
        parameters.WindowSize = core::dimension2du(640, 480);
        parameters.Vsync = false;
        parameters.LoggingLevel = ELL_NONE;
        Device = createDeviceEx(parameters);
        if (!Device)
            return;
        // Done before any node is created, so the material types are registered by the time the
        // nodes set up their materials.
        video::registerTarnoMaterialTypes(Device);
        video::IVideoDriver* driver = Device->getVideoDriver();
        // These names are the ones readTerrain writes and addStockTerrain looks up, so the
        // textures must exist before either runs.
        addFilled(driver, "bench_grass", video::SColor(255, 60, 160, 60));
        addFilled(driver, "bench_rock", video::SColor(255, 130, 120, 110));
        // The colour (128, 128, 255) encodes a normal pointing straight out of the surface, so the
        // map itself adds no tilt.
        video::ITexture* normals =
            addFilled(driver, "bench_normals", video::SColor(255, 128, 128, 255));

        // Both terrains come from the same steps, so the water added afterwards is the sole
        // difference in content between the two scenes.
        for (scene::ISceneManager** slot : {&WithWater, &WithoutWater})
        {
            scene::ISceneManager* smgr = scene::createTarnoSceneManager(Device);
            *slot = smgr;
            addCamera(smgr);
            STarnoNodeCreation creation{smgr->getRootSceneNode(), smgr, 1, {}, nullptr};
            scene::ISceneNode* terrain = CTarnoNodeFactory::create(scene::ETNT_TERRAIN, creation);
            readTerrain(Device, static_cast<CTarnoTerrainSceneNode*>(terrain));
            // The node stays alive through its parent, the root node; this gives back the
            // reference create returned.
            terrain->drop();
        }
        // The position lifts the water to height 15, and it goes into the WithWater manager alone.
        STarnoNodeCreation creation{WithWater->getRootSceneNode(), WithWater, 2,
                                    core::vector3df(0, WaterLevel, 0), nullptr};
        auto* water = static_cast<CTarnoWaterSceneNode*>(
            CTarnoNodeFactory::create(scene::ETNT_WATER, creation));
        scene::SMesh* surface = createWaterSurface(normals);
        water->setOwnMesh(surface);
        surface->drop();
        water->drop();

        // Despite its name this is also an extended manager, so comparing it with WithoutWater
        // measures the terrain node and not the pipeline.
        Stock = scene::createTarnoSceneManager(Device);
        addCamera(Stock);
        addStockTerrain(driver);
        // Warm-up frames for every scene, so first-use work such as buffer uploads stays out of
        // the timing.
        for (int frame = 0; frame < 3; ++frame)
            for (scene::ISceneManager* smgr : {WithWater, WithoutWater, Stock})
                drawFrame(smgr);
    }

    ~SBenchScenes()
    {
        // Without a device the constructor returned before creating a manager, so there is nothing
        // to drop.
        if (!Device)
            return;
        for (scene::ISceneManager* smgr : {WithWater, WithoutWater, Stock})
            smgr->drop();
        Device->drop();
    }

    void addCamera(scene::ISceneManager* smgr)
    {
        // Stands at the middle of the near edge, x 510 of 1,020, looking inward. The farthest
        // corner is about 1,200 units away, well inside the far value, so distance clips no
        // terrain.
        scene::ICameraSceneNode* camera = smgr->addCameraSceneNode(
            nullptr, core::vector3df(510, 90, -60), core::vector3df(510, 0, 400));
        camera->setFarValue(3000);
    }

    void addStockTerrain(video::IVideoDriver* driver)
    {
        video::IImage* map =
            driver->createImage(video::ECF_R8G8B8, core::dimension2du(GridSize, GridSize));
        // Equal red, green and blue make a grey whose brightness is the level itself.
        for (s32 j = 0; j < GridSize; ++j)
            for (s32 i = 0; i < GridSize; ++i)
                map->setPixel(u32(i), u32(j),
                              video::SColor(255, level(i, j), level(i, j), level(i, j)));
        // The stock node loads its height map from a file, so the image goes through the build
        // directory. PNG is lossless and keeps every level exact.
        const std::string path = std::string(QS_BINARY_DIR) + "/bench_terrain_heights.png";
        driver->writeImageToFile(map, path.c_str());
        map->drop();
        // Scaling y by MaxHeight / 255 turns a level back into the height heightOf gives: 191
        // becomes about 29.96. The scale in x and z is the cell size, so both terrains cover the
        // same area.
        scene::ITerrainSceneNode* terrain = Stock->addTerrainSceneNode(
            path.c_str(), nullptr, 3, core::vector3df(0, 0, 0), core::vector3df(0, 0, 0),
            core::vector3df(f32(CellSize), MaxHeight / 255, f32(CellSize)));
        // The node is null when the height map cannot be loaded.
        if (!terrain)
            return;
        terrain->setMaterialTexture(0, driver->findTexture("bench_grass"));
        terrain->setMaterialFlag(video::EMF_LIGHTING, true);
        terrain->scaleTexture(0.05f * CellSize);
    }

    void drawFrame(scene::ISceneManager* smgr)
    {
        video::IVideoDriver* driver = Device->getVideoDriver();
        driver->beginScene(true, true, video::SColor(255, 20, 20, 40));
        smgr->drawAll();
        driver->endScene();
    }

    IrrlichtDevice* Device = nullptr;
    scene::ISceneManager* WithWater = nullptr;
    scene::ISceneManager* WithoutWater = nullptr;
    scene::ISceneManager* Stock = nullptr;
};

SBenchScenes* scenes()
{
    // Built once and shared by both cases. If the device could not be created, the object is kept
    // and each later call returns null without another attempt.
    static std::unique_ptr<SBenchScenes> scenes = std::make_unique<SBenchScenes>();
    return scenes->Device ? scenes.get() : nullptr;
}

//! The three scenes frame by frame in turn, in a rotating order. With moving, the cameras
//! shift a little every frame, so the water reflects on every frame it may (10 ms apart).
void drawTerrainFrames(benchmark::State& state, bool moving)
{
    SBenchScenes* s = scenes();
    if (!s)
    {
        state.SkipWithError("no OpenGL device (run under xvfb-run)");
        return;
    }
    using Clock = std::chrono::steady_clock;
    // The indices 0, 1 and 2 link this array to spent and to the counters below; reorder all of
    // them together.
    scene::ISceneManager* const order[3] = {s->WithWater, s->WithoutWater, s->Stock};
    Clock::duration spent[3] = {};
    u32 turn = 0;
    for (auto _ : state)
    {
        for (u32 k = 0; k < 3; ++k)
        {
            // Turn 0 draws 0, 1, 2; turn 1 draws 1, 2, 0; turn 2 draws 2, 0, 1. After three turns
            // each scene has stood once in each place.
            const u32 which = (turn + k) % 3;
            // The camera is moved before the clock starts. The shift goes back and forth, from 510
            // to 509.5 and back, so the view stays practically the same however long the run is.
            scene::ICameraSceneNode* camera = order[which]->getActiveCamera();
            if (moving)
                camera->setPosition(camera->getPosition() +
                                    core::vector3df((turn % 2) ? 0.5f : -0.5f, 0, 0));
            const Clock::time_point start = Clock::now();
            s->drawFrame(order[which]);
            spent[which] += Clock::now() - start;
        }
        ++turn;
    }
    const auto ms = [&](u32 which) {
        return std::chrono::duration<double, std::milli>(spent[which]).count() / state.iterations();
    };
    state.counters["water_ms"] = ms(0);
    state.counters["no_water_ms"] = ms(1);
    state.counters["stock_terrain_ms"] = ms(2);
    // The part of the water frame that the water adds: 4 ms with it and 3 ms without gives 0.25.
    state.counters["reflection_share"] = (ms(0) - ms(1)) / ms(0);
    // Uses the scene without water, so that just the two terrain nodes are compared; above 1 means
    // ours takes longer.
    state.counters["terrain_vs_stock"] = ms(1) / ms(2);
}

} // namespace

// The minimum time counts the whole loop, so the three scenes share these three seconds.
BENCHMARK_CAPTURE(drawTerrainFrames, still_camera, false)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
BENCHMARK_CAPTURE(drawTerrainFrames, moving_camera, true)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

BENCHMARK_MAIN();
