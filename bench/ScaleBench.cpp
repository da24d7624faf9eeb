// Documents of N cubes (one own mesh per node, every fourth transparent, 12 lights, one
// camera) in the player against a stock Irrlicht program with the same scene: start-up to
// the first frame and the cost of a frame, on the null driver and on OpenGL (run under
// xvfb-run for the OpenGL cases).
//
// Player: the document is written once by the project's writer; start-up opens and loads
// it, prepares the scene as the player does before showing it (world selector, start
// camera) and draws the first frame. Stock: builds the same nodes (stock mesh, light and
// camera nodes, mesh buffers filled from the same vertex data in memory) in a stock scene
// manager and draws the first frame. Both sides alternate in one run on one device; the
// counters are medians, per node and as the ratio player / stock, of elapsed time and of
// the process's processor time (which a loaded machine disturbs less). The triangle counts
// show that both sides draw the same.

#include "behaviours/CTarnoBehaviourServices.h"
#include "document/CTarno3DScene.h"
#include "document/CTarnoDocument.h"
#include "engine/CTarnoSceneManager.h"
#include "engine/TarnoMaterialTypes.h"
#include "engine/TarnoSceneManagers.h"
#include "nodes/CTarnoCameraSceneNode.h"
#include "nodes/CTarnoLightSceneNode.h"
#include "nodes/CTarnoMeshSceneNode.h"
#include "platform/CPosixReadFile.h"
#include "record/CTarnoSerializer.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace irr;

namespace
{

const u32 LightCount = 12;
const u32 TransparentEvery = 4;
const f32 CubeSize = 1.f;
const f32 Spacing = 3.f;
const s32 FirstNodeId = 100;
const video::SColor Background(255, 20, 20, 40);

//! Lets the null driver tell transparent materials from solid ones, as real drivers do.
class CTransparentRenderer : public video::IMaterialRenderer
{
public:
    bool isTransparent() const override { return true; }
};

//! Where every node, light and the camera stand, and the cube both sides copy.
struct SSceneLayout
{
    explicit SSceneLayout(u32 count) : Count(count)
    {
        const u32 side = static_cast<u32>(std::ceil(std::sqrt(static_cast<f64>(count))));
        Width = side * Spacing;
        CameraPosition = core::vector3df(0, Width, -0.6f * Width);
    }

    core::vector3df nodePosition(u32 i) const
    {
        const u32 side = static_cast<u32>(Width / Spacing);
        return core::vector3df((i % side) * Spacing - Width / 2, 0,
                               (i / side) * Spacing - Width / 2);
    }
    core::vector3df lightPosition(u32 i) const
    {
        const f32 angle = 2 * core::PI * i / LightCount;
        return core::vector3df(std::cos(angle) * Width / 3, 10, std::sin(angle) * Width / 3);
    }
    f32 lightRadius() const { return Width / 4; }

    u32 Count;
    f32 Width;
    core::vector3df CameraPosition;
    core::vector3df CameraTarget{0, 0, 0};
};

//! The vertex data of the cube every node gets a copy of.
struct SCubeData
{
    explicit SCubeData(scene::ISceneManager* smgr)
    {
        scene::IMesh* cube = smgr->getGeometryCreator()->createCubeMesh(
            core::vector3df(CubeSize, CubeSize, CubeSize));
        auto* buffer = static_cast<scene::SMeshBuffer*>(cube->getMeshBuffer(0));
        Vertices.assign(buffer->Vertices.const_pointer(),
                        buffer->Vertices.const_pointer() + buffer->Vertices.size());
        Indices.assign(buffer->Indices.const_pointer(),
                       buffer->Indices.const_pointer() + buffer->Indices.size());
        cube->drop();
    }

    //! A mesh of one buffer with a copy of the cube; the caller drops it.
    scene::SMesh* createMesh(video::E_MATERIAL_TYPE materialType) const
    {
        scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
        buffer->append(Vertices.data(), static_cast<u32>(Vertices.size()), Indices.data(),
                       static_cast<u32>(Indices.size()));
        buffer->Material.MaterialType = materialType;
        buffer->recalculateBoundingBox();
        scene::SMesh* mesh = new scene::SMesh();
        mesh->addMeshBuffer(buffer);
        buffer->drop();
        mesh->recalculateBoundingBox();
        return mesh;
    }

    std::vector<video::S3DVertex> Vertices;
    std::vector<u16> Indices;
};

//! Same view on both sides, whatever the two camera classes take as defaults.
void setView(scene::ICameraSceneNode* camera, const SSceneLayout& layout)
{
    camera->setFOV(core::PI / 2.5f);
    camera->setNearValue(1.f);
    camera->setFarValue(3000.f);
    camera->setAspectRatio(4.f / 3.f);
    camera->setPosition(layout.CameraPosition);
    camera->setTarget(layout.CameraTarget);
}

//! One device of a driver with the materials both sides use.
struct SBenchDevice
{
    explicit SBenchDevice(video::E_DRIVER_TYPE type)
    {
        SIrrlichtCreationParameters parameters;
        parameters.DriverType = type;
        parameters.WindowSize = core::dimension2du(640, 480);
        parameters.Vsync = false;
        parameters.LoggingLevel = ELL_ERROR;
        Device = createDeviceEx(parameters);
        if (!Device)
            return;
        Device->getTimer()->stop();
        // As the player does, before any other material renderer exists.
        video::registerTarnoMaterialTypes(Device);
        Transparent = video::EMT_TRANSPARENT_VERTEX_ALPHA;
        if (type == video::EDT_NULL)
        {
            CTransparentRenderer* renderer = new CTransparentRenderer;
            Transparent = static_cast<video::E_MATERIAL_TYPE>(
                Device->getVideoDriver()->addMaterialRenderer(renderer));
            renderer->drop();
        }
        Cube = std::make_unique<SCubeData>(Device->getSceneManager());
    }
    ~SBenchDevice()
    {
        if (Device)
            Device->drop();
    }

    video::E_MATERIAL_TYPE materialFor(u32 i) const
    {
        return i % TransparentEvery == TransparentEvery - 1 ? Transparent : video::EMT_SOLID;
    }

    void drawFrame(scene::ISceneManager* smgr)
    {
        video::IVideoDriver* driver = Device->getVideoDriver();
        driver->beginScene(true, true, Background);
        smgr->drawAll();
        driver->endScene();
    }

    IrrlichtDevice* Device = nullptr;
    video::E_MATERIAL_TYPE Transparent = video::EMT_SOLID;
    std::unique_ptr<SCubeData> Cube;
};

SBenchDevice* deviceFor(video::E_DRIVER_TYPE type)
{
    static std::map<video::E_DRIVER_TYPE, std::unique_ptr<SBenchDevice>> devices;
    std::unique_ptr<SBenchDevice>& entry = devices[type];
    if (!entry)
        entry = std::make_unique<SBenchDevice>(type);
    return entry->Device ? entry.get() : nullptr;
}

//! The stock program's scene: stock camera, lights and mesh nodes. The caller drops it.
scene::ISceneManager* buildStockScene(SBenchDevice& bench, const SSceneLayout& layout)
{
    scene::ISceneManager* smgr = bench.Device->getSceneManager()->createNewSceneManager(false);
    setView(smgr->addCameraSceneNode(), layout);
    for (u32 i = 0; i < LightCount; ++i)
        smgr->addLightSceneNode(nullptr, layout.lightPosition(i), video::SColorf(1, 1, 1),
                                layout.lightRadius());
    for (u32 i = 0; i < layout.Count; ++i)
    {
        scene::SMesh* mesh = bench.Cube->createMesh(bench.materialFor(i));
        smgr->addMeshSceneNode(mesh, nullptr, FirstNodeId + s32(i), layout.nodePosition(i));
        mesh->drop();
    }
    return smgr;
}

//! Writes the player's document of the same scene, made of our node classes.
bool writeDocument(SBenchDevice& bench, const SSceneLayout& layout, const std::string& path)
{
    IrrlichtDevice* device = bench.Device;
    CTarnoDocument* document = new CTarnoDocument(device, nullptr);
    scene::ISceneManager* smgr = scene::createTarnoSceneManager(device);
    CTarno3DScene* scene = new CTarno3DScene(smgr);
    scene::ISceneNode* root = smgr->getRootSceneNode();

    CTarnoCameraSceneNode* camera = new CTarnoCameraSceneNode(root, smgr, 1);
    setView(camera, layout);
    io::IAttributes* attributes = device->getFileSystem()->createEmptyAttributes();
    attributes->addBool("Active", true);
    camera->deserializeAttributes(attributes);
    attributes->drop();
    camera->drop();
    for (u32 i = 0; i < LightCount; ++i)
        (new CTarnoLightSceneNode(root, smgr, 2 + s32(i), layout.lightPosition(i),
                                  video::SColorf(1, 1, 1), layout.lightRadius()))
            ->drop();
    for (u32 i = 0; i < layout.Count; ++i)
    {
        CTarnoMeshSceneNode* node = new CTarnoMeshSceneNode(
            nullptr, root, smgr, FirstNodeId + s32(i), layout.nodePosition(i));
        scene::SMesh* mesh = bench.Cube->createMesh(bench.materialFor(i));
        node->setOwnMesh(mesh);
        mesh->drop();
        node->drop();
    }

    document->addScene(scene);
    document->setCurrentSceneIndex(0);
    scene->drop();
    smgr->drop();
    CTarnoSerializer writer(device);
    document->write(writer, {});
    document->drop();
    return writer.saveTo(path.c_str());
}

//! The document of N nodes for a driver, written on first use.
const std::string* documentFor(SBenchDevice& bench, video::E_DRIVER_TYPE type, u32 count)
{
    static std::map<std::pair<video::E_DRIVER_TYPE, u32>, std::string> paths;
    auto found = paths.find({type, count});
    if (found != paths.end())
        return &found->second;
    const std::filesystem::path folder = std::filesystem::path(QS_BINARY_DIR) / "bench-scale";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / ((type == video::EDT_NULL ? "null-" : "opengl-") +
                                        std::to_string(count) + ".qsd"))
                                 .string();
    if (!writeDocument(bench, SSceneLayout(count), path))
        return nullptr;
    return &(paths[{type, count}] = path);
}

//! The loaded document made ready to show, as the player does on first showing a scene.
CTarnoDocument* loadDocument(SBenchDevice& bench, const std::string& path)
{
    io::IReadFile* file = platform::CPosixReadFile::open(path.c_str());
    if (!file)
        return nullptr;
    CTarnoDocument* document = new CTarnoDocument(bench.Device, nullptr);
    const s32 result = document->load(file);
    file->drop();
    CTarnoScene* scene = document->getCurrentScene();
    if (result != CTarnoDocument::LOAD_OK || !scene)
    {
        document->drop();
        return nullptr;
    }
    scene::ISceneManager* smgr = scene->getSceneManager();
    scene::IMetaTriangleSelector* selector = scene->createWorldTriangleSelector(true);
    scene::CTarnoSceneManager::from(smgr)->setWorldCollisionSelector(selector);
    scene::CTarnoBehaviourServices::setWorldTriangleSelector(smgr->getRootSceneNode(), selector);
    selector->drop();
    smgr->setActiveCamera(static_cast<scene::ICameraSceneNode*>(scene->findStartCamera()));
    return document;
}

f64 median(std::vector<f64> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

//! Elapsed and processor time (all threads: software OpenGL draws on several) of one case.
struct STimes
{
    f64 WallMs;
    f64 ProcessorMs;
};

//! Measures from its making to stop(); processor time stays fair while a shared machine
//! takes the processor away now and then, elapsed time is what a user waits.
class CStopwatch
{
public:
    CStopwatch() : Wall(now(CLOCK_MONOTONIC)), Processor(now(CLOCK_PROCESS_CPUTIME_ID)) {}
    STimes stop() const
    {
        return {now(CLOCK_MONOTONIC) - Wall, now(CLOCK_PROCESS_CPUTIME_ID) - Processor};
    }

private:
    static f64 now(clockid_t clock)
    {
        timespec time{};
        clock_gettime(clock, &time);
        return time.tv_sec * 1e3 + time.tv_nsec / 1e6;
    }
    f64 Wall;
    f64 Processor;
};

//! Runs stock and player alternately, each iteration both, swapping which goes first; sets
//! the medians, the cost per node and the ratios player / stock, elapsed and processor time.
void alternate(benchmark::State& state, u32 count, const std::function<STimes()>& stock,
               const std::function<STimes()>& player)
{
    std::vector<STimes> stockTimes;
    std::vector<STimes> playerTimes;
    bool stockFirst = true;
    for (auto _ : state)
    {
        if (stockFirst)
        {
            stockTimes.push_back(stock());
            playerTimes.push_back(player());
        }
        else
        {
            playerTimes.push_back(player());
            stockTimes.push_back(stock());
        }
        stockFirst = !stockFirst;
    }
    const auto medianOf = [](const std::vector<STimes>& times, f64 STimes::*field)
    {
        std::vector<f64> values;
        for (const STimes& time : times)
            values.push_back(time.*field);
        return median(values);
    };
    const f64 stockMs = medianOf(stockTimes, &STimes::WallMs);
    const f64 playerMs = medianOf(playerTimes, &STimes::WallMs);
    const f64 stockProcessorMs = medianOf(stockTimes, &STimes::ProcessorMs);
    const f64 playerProcessorMs = medianOf(playerTimes, &STimes::ProcessorMs);
    state.counters["stock_ms"] = stockMs;
    state.counters["player_ms"] = playerMs;
    state.counters["stock_us_per_node"] = 1000 * stockMs / count;
    state.counters["player_us_per_node"] = 1000 * playerMs / count;
    state.counters["ratio"] = playerMs / stockMs;
    state.counters["stock_cpu_us_per_node"] = 1000 * stockProcessorMs / count;
    state.counters["player_cpu_us_per_node"] = 1000 * playerProcessorMs / count;
    state.counters["cpu_ratio"] = playerProcessorMs / stockProcessorMs;
}

void startUp(benchmark::State& state, video::E_DRIVER_TYPE type)
{
    const u32 count = static_cast<u32>(state.range(0));
    SBenchDevice* bench = deviceFor(type);
    const std::string* path = bench ? documentFor(*bench, type, count) : nullptr;
    if (!path)
    {
        state.SkipWithError(bench ? "could not write the document"
                                  : "no device for this driver (OpenGL needs a display)");
        return;
    }
    const SSceneLayout layout(count);
    bool failed = false;
    alternate(
        state, count,
        [&]
        {
            const CStopwatch stopwatch;
            scene::ISceneManager* smgr = buildStockScene(*bench, layout);
            bench->drawFrame(smgr);
            const STimes times = stopwatch.stop();
            smgr->drop();
            return times;
        },
        [&]
        {
            const CStopwatch stopwatch;
            CTarnoDocument* document = loadDocument(*bench, *path);
            if (!document)
            {
                failed = true;
                return STimes{};
            }
            bench->drawFrame(document->getCurrentScene()->getSceneManager());
            const STimes times = stopwatch.stop();
            document->drop();
            return times;
        });
    if (failed)
        state.SkipWithError("the document did not load");
}

//! The two scenes of the frame benchmarks, kept for the iterations of one N.
struct SFrameScenes
{
    SFrameScenes(SBenchDevice& bench, const std::string& path, u32 count)
        : Stock(buildStockScene(bench, SSceneLayout(count))), Document(loadDocument(bench, path))
    {
        // The first frames settle sorting buffers and driver state on both sides.
        for (int frame = 0; Document && frame < 3; ++frame)
        {
            bench.drawFrame(Stock);
            bench.drawFrame(Document->getCurrentScene()->getSceneManager());
        }
    }
    ~SFrameScenes()
    {
        Stock->drop();
        if (Document)
            Document->drop();
    }

    scene::ISceneManager* Stock;
    CTarnoDocument* Document;
};

void frameCost(benchmark::State& state, video::E_DRIVER_TYPE type)
{
    const u32 count = static_cast<u32>(state.range(0));
    SBenchDevice* bench = deviceFor(type);
    const std::string* path = bench ? documentFor(*bench, type, count) : nullptr;
    if (!path)
    {
        state.SkipWithError(bench ? "could not write the document"
                                  : "no device for this driver (OpenGL needs a display)");
        return;
    }
    SFrameScenes scenes(*bench, *path, count);
    if (!scenes.Document)
    {
        state.SkipWithError("the document did not load");
        return;
    }
    scene::ISceneManager* player = scenes.Document->getCurrentScene()->getSceneManager();
    const auto timedFrame = [&](scene::ISceneManager* smgr)
    {
        const CStopwatch stopwatch;
        bench->drawFrame(smgr);
        return stopwatch.stop();
    };
    alternate(
        state, count, [&] { return timedFrame(scenes.Stock); }, [&] { return timedFrame(player); });
    // Same work: both sides draw as many triangles.
    video::IVideoDriver* driver = bench->Device->getVideoDriver();
    bench->drawFrame(scenes.Stock);
    state.counters["stock_triangles"] = driver->getPrimitiveCountDrawn();
    bench->drawFrame(player);
    state.counters["player_triangles"] = driver->getPrimitiveCountDrawn();
}

//! Iterations per case: fewer for the bigger scenes, always an even number so that each side
//! goes first equally often.
struct SScaleCase
{
    u32 Nodes;
    int StartUpIterations;
    int FrameIterations;
};
const SScaleCase Cases[] = {{1000, 20, 400}, {10000, 10, 60}, {50000, 6, 16}};

} // namespace

int main(int argc, char** argv)
{
    const std::pair<const char*, video::E_DRIVER_TYPE> drivers[] = {{"null", video::EDT_NULL},
                                                                    {"opengl", video::EDT_OPENGL}};
    for (const auto& [driverName, type] : drivers)
        for (const SScaleCase& scale : Cases)
        {
            const std::string suffix = std::string("/") + driverName;
            benchmark::RegisterBenchmark(("startUp" + suffix).c_str(), startUp, type)
                ->ArgName("nodes")
                ->Arg(scale.Nodes)
                ->Iterations(scale.StartUpIterations)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("frameCost" + suffix).c_str(), frameCost, type)
                ->ArgName("nodes")
                ->Arg(scale.Nodes)
                ->Iterations(scale.FrameIterations)
                ->Unit(benchmark::kMillisecond);
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
