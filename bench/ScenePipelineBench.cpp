// The extended scene manager's pass pipeline against the stock scene manager, drawing the
// same scene of stock mesh nodes: 2,000 cubes, every other one transparent, four textures,
// 20 lights. Run under xvfb-run for the OpenGL cases.

#include "engine/TarnoSceneManagers.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>

using namespace irr;

namespace
{

//! Lets the null driver tell transparent materials from solid ones, as real drivers do.
class CTransparentRenderer : public video::IMaterialRenderer
{
public:
    // This answer is the renderer's whole purpose: the base class defaults leave its other
    // callbacks without effect, so drawing with it adds no work of its own.
    bool isTransparent() const override { return true; }
};

// Places everything from the loop indices alone, so calling it for two managers gives two equal
// scenes. The textures array needs at least four entries, and transparent must be a type the
// manager's driver knows: a built-in one or the index of a registered renderer.
void buildScene(scene::ISceneManager* smgr, video::E_MATERIAL_TYPE transparent,
                video::ITexture* const* textures)
{
    // A camera added this way becomes the active one, and drawAll takes its view from it.
    smgr->addCameraSceneNode(nullptr, core::vector3df(0, 60, -120), core::vector3df(0, 0, 100));
    // The lights form a diagonal row from x -100, z 0 to x 90, z 190. With a radius of 80 their
    // ranges overlap.
    for (int i = 0; i < 20; ++i)
        smgr->addLightSceneNode(nullptr, core::vector3df(i * 10.f - 100.f, 30, i * 10.f),
                                video::SColorf(1, 1, 1), 80.f);
    scene::IMesh* cube = smgr->getGeometryCreator()->createCubeMesh(core::vector3df(4, 4, 4));
    for (int i = 0; i < 2000; ++i)
    {
        // Rows of 50 along x and 40 rows along z, 6 units apart for cubes 4 wide, so none touch.
        // Node 123 is column 23 of row 2: x = 23 * 6 - 150 = -12, z = 12.
        const core::vector3df position((i % 50) * 6.f - 150.f, 0, (i / 50) * 6.f);
        scene::IMeshSceneNode* node = smgr->addMeshSceneNode(cube, nullptr, i, position);
        // This is the node's own copy of the mesh material, which lets 2,000 nodes share one mesh
        // and still differ in texture and type.
        video::SMaterial& material = node->getMaterial(0);
        material.setTexture(0, textures[i % 4]);
        // Odd nodes become transparent. With i % 4 choosing the texture, they use textures 1 and
        // 3, and the solid nodes 0 and 2.
        if (i % 2)
            material.MaterialType = transparent;
    }
    // createCubeMesh handed over a reference; the nodes hold their own, so the mesh lives as long
    // as they do.
    cube->drop();
}

//! One device with the same scene built in a stock and in an extended scene manager.
struct SBenchScenes
{
    explicit SBenchScenes(video::E_DRIVER_TYPE type)
    {
        SIrrlichtCreationParameters parameters;
        parameters.DriverType = type;
        parameters.WindowSize = core::dimension2du(640, 480);
        // Waiting for the display's refresh would hide the difference between the two pipelines.
        parameters.Vsync = false;
        // On failure the object stays half built with null pointers; scenesFor and the destructor
        // both test Device for that.
        Device = createDeviceEx(parameters);
        if (!Device)
            return;
        video::IVideoDriver* driver = Device->getVideoDriver();
        video::E_MATERIAL_TYPE transparent = video::EMT_TRANSPARENT_VERTEX_ALPHA;
        if (type == video::EDT_NULL)
        {
            CTransparentRenderer* renderer = new CTransparentRenderer;
            // The driver returns the index of the new renderer, and that index serves as the
            // material type. The driver keeps its own reference, so ours can be dropped.
            transparent =
                static_cast<video::E_MATERIAL_TYPE>(driver->addMaterialRenderer(renderer));
            renderer->drop();
        }
        video::ITexture* textures[4];
        video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(8, 8));
        for (int i = 0; i < 4; ++i)
        {
            // Gives four distinct colours, from (0, 255, 128) for i = 0 to (180, 75, 128) for i =
            // 3.
            image->fill(video::SColor(255, 60 * i, 255 - 60 * i, 128));
            textures[i] = driver->addTexture(("texture" + std::to_string(i)).c_str(), image);
        }
        image->drop();
        // Passing false asks for an empty manager instead of a clone of the device's scene. Both
        // managers draw through the same device and driver.
        Stock = Device->getSceneManager()->createNewSceneManager(false);
        Tarno = scene::createTarnoSceneManager(Device);
        buildScene(Stock, transparent, textures);
        buildScene(Tarno, transparent, textures);
        // The first frames upload textures and buffers; keep them out of the timing.
        for (int frame = 0; frame < 3; ++frame)
        {
            drawFrame(Stock);
            drawFrame(Tarno);
        }
    }
    ~SBenchScenes()
    {
        if (!Device)
            return;
        // The managers go before the device whose driver their nodes were built with.
        Stock->drop();
        Tarno->drop();
        Device->drop();
    }

    // One complete frame, from clearing colour and depth to presenting; this whole span is what
    // the benchmarks time.
    void drawFrame(scene::ISceneManager* smgr)
    {
        video::IVideoDriver* driver = Device->getVideoDriver();
        driver->beginScene(true, true, video::SColor(255, 20, 20, 40));
        smgr->drawAll();
        driver->endScene();
    }

    IrrlichtDevice* Device = nullptr;
    scene::ISceneManager* Stock = nullptr;
    scene::ISceneManager* Tarno = nullptr;
};

SBenchScenes* scenesFor(video::E_DRIVER_TYPE type)
{
    static std::map<video::E_DRIVER_TYPE, std::unique_ptr<SBenchScenes>> scenes;
    // Indexing inserts an empty pointer on first use of a driver type, which the next test fills.
    // An entry without a device stays in the map, so a failed creation is not tried again by later
    // cases.
    std::unique_ptr<SBenchScenes>& entry = scenes[type];
    if (!entry)
        entry = std::make_unique<SBenchScenes>(type);
    return entry->Device ? entry.get() : nullptr;
}

void drawFrames(benchmark::State& state, video::E_DRIVER_TYPE type, bool tarno)
{
    SBenchScenes* scenes = scenesFor(type);
    if (!scenes)
    {
        state.SkipWithError("no device for this driver (OpenGL needs a display)");
        return;
    }
    // Both choices come from the same SBenchScenes, so the stock and extended cases of one driver
    // share textures and device.
    scene::ISceneManager* smgr = tarno ? scenes->Tarno : scenes->Stock;
    for (auto _ : state)
        scenes->drawFrame(smgr);
}

//! Both pipelines frame by frame in the same run; "ratio" is extended over stock frame time.
void drawRatio(benchmark::State& state, video::E_DRIVER_TYPE type)
{
    SBenchScenes* scenes = scenesFor(type);
    if (!scenes)
    {
        state.SkipWithError("no device for this driver (OpenGL needs a display)");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration stock{};
    Clock::duration tarno{};
    bool stockFirst = true;
    for (auto _ : state)
    {
        // Alternate which pipeline goes first so neither always follows the other.
        scene::ISceneManager* first = stockFirst ? scenes->Stock : scenes->Tarno;
        scene::ISceneManager* second = stockFirst ? scenes->Tarno : scenes->Stock;
        const Clock::time_point start = Clock::now();
        scenes->drawFrame(first);
        const Clock::time_point middle = Clock::now();
        scenes->drawFrame(second);
        const Clock::time_point end = Clock::now();
        (stockFirst ? stock : tarno) += middle - start;
        (stockFirst ? tarno : stock) += end - middle;
        // Over an even number of iterations each pipeline has gone first equally often.
        stockFirst = !stockFirst;
    }
    state.counters["stock_ms"] = benchmark::Counter(
        std::chrono::duration<double, std::milli>(stock).count() / state.iterations());
    state.counters["tarno_ms"] = benchmark::Counter(
        std::chrono::duration<double, std::milli>(tarno).count() / state.iterations());
    // A quotient of totals, valid because both pipelines drew the same number of frames: 6 ms
    // against 8 ms gives 0.75.
    state.counters["ratio"] = benchmark::Counter(std::chrono::duration<double>(tarno).count() /
                                                 std::chrono::duration<double>(stock).count());
}

} // namespace

BENCHMARK_CAPTURE(drawFrames, null_stock, video::EDT_NULL, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawFrames, null_tarno, video::EDT_NULL, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawRatio, null, video::EDT_NULL)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawFrames, opengl_stock, video::EDT_OPENGL, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawFrames, opengl_tarno, video::EDT_OPENGL, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawRatio, opengl, video::EDT_OPENGL)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0);

BENCHMARK_MAIN();
