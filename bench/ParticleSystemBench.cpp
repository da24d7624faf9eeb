// 50 particle systems of about 2,000 live particles each, drawn frame after frame on the null
// driver (the particle work runs on the CPU either way): ours against the engine's stock
// particle system with a box emitter and fade-out, gravity and scale affectors set alike.
// Both scenes advance alternately in each iteration; "ratio" is ours over the stock one.
#include "engine/TarnoSceneManagers.h"
#include "nodes/CTarnoParticleSystemSceneNode.h"
#include "player/CVantorServices.h"

#include "bench/CAlternatingPair.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

using namespace irr;

namespace
{

const u32 SystemCount = 50;
const s32 Rate = 1000;
const s32 LifeMs = 2000;
//! The stock system has no limit, and the rate over the life keeps a frame's emission more
//! than 2,000 alive: ours gets room above that, so that both draw the same particles.
const s32 MaxParticles = 2 * Rate * LifeMs / 1000;
const u32 StepMs = 16;
const core::vector3df Direction(0.f, 0.02f, 0.f);
const core::vector3df EmitBox(8.f, 2.f, 8.f);
const core::vector3df Gravity(0.f, -0.01f, 0.f);
const video::SColor StartColor(255, 255, 200, 100);

core::vector3df placeOf(u32 i)
{
    return core::vector3df(f32(i % 10) * 20.f - 100.f, 0.f, f32(i / 10) * 20.f);
}

void addOurs(scene::ISceneManager* smgr, u32 i)
{
    auto* node = new CTarnoParticleSystemSceneNode(smgr->getRootSceneNode(), smgr, -1, placeOf(i));
    node->Direction = Direction;
    node->MaxParticles = MaxParticles;
    node->MinParticlesPerSecond = node->MaxParticlesPerSecond = Rate;
    node->EmitArea = EmitBox;
    node->MaxAngleDegrees = 10;
    node->MinLifeTime = node->MaxLifeTime = LifeMs;
    node->MinStartColor = node->MaxStartColor = StartColor;
    node->Flags = CTarnoParticleSystemSceneNode::EF_FADE_OUT |
                  CTarnoParticleSystemSceneNode::EF_GRAVITY |
                  CTarnoParticleSystemSceneNode::EF_CHANGE_SCALE;
    node->FadeTime = 1000;
    node->GravityAffectingTime = 1000;
    node->GravityForce = Gravity;
    node->ScaleTo = core::dimension2df(4.f, 4.f);
    node->drop();
}

void addStock(scene::ISceneManager* smgr, u32 i)
{
    scene::IParticleSystemSceneNode* node =
        smgr->addParticleSystemSceneNode(false, nullptr, -1, placeOf(i));
    const core::aabbox3df box(-EmitBox / 2.f, EmitBox / 2.f);
    scene::IParticleEmitter* emitter =
        node->createBoxEmitter(box, Direction, Rate, Rate, StartColor, StartColor, LifeMs, LifeMs,
                               10, core::dimension2df(5.f, 5.f), core::dimension2df(5.f, 5.f));
    emitter->setMaxParticlesPerSecond(Rate);
    node->setEmitter(emitter);
    emitter->drop();
    scene::IParticleAffector* affectors[] = {
        node->createFadeOutParticleAffector(video::SColor(0, 0, 0, 0), 1000),
        node->createGravityAffector(Gravity, 1000),
        node->createScaleParticleAffector(core::dimension2df(4.f, 4.f))};
    for (scene::IParticleAffector* affector : affectors)
    {
        node->addAffector(affector);
        affector->drop();
    }
    node->setMaterialFlag(video::EMF_LIGHTING, false);
    node->setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL);
}

struct SScene
{
    scene::ISceneManager* Smgr;
    void frame(video::IVideoDriver* driver)
    {
        driver->beginScene();
        Smgr->drawAll();
        driver->endScene();
    }
};

void BM_ParticleSystemsOursOverStock(benchmark::State& state)
{
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_NULL;
    params.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(params);
    auto* services = new vantor::CVantorServices(device, nullptr);
    ITimer* timer = device->getTimer();
    timer->stop();
    video::IVideoDriver* driver = device->getVideoDriver();
    SScene scenes[2] = {{scene::createTarnoSceneManager(device)},
                        {scene::createTarnoSceneManager(device)}};
    for (u32 i = 0; i < SystemCount; ++i)
    {
        addOurs(scenes[0].Smgr, i);
        addStock(scenes[1].Smgr, i);
    }
    for (SScene& scene : scenes)
        scene.Smgr->addCameraSceneNode(nullptr, core::vector3df(0, 40, -150),
                                       core::vector3df(0, 0, 50));
    // Until every system holds its 2,000 particles (the stock one also counts its time from
    // the engine timer).
    for (u32 t = 0; t < u32(LifeMs) + 500; t += StepMs)
    {
        timer->setTime(timer->getTime() + StepMs);
        for (SScene& scene : scenes)
            scene.frame(driver);
    }

    CAlternatingPair pair;
    for (auto _ : state)
    {
        timer->setTime(timer->getTime() + StepMs);
        pair.turn([&](int which) { scenes[which].frame(driver); });
    }
    pair.report<std::milli>(state, "ours", "stock", "ms", double(state.iterations()));
    // Both must draw alike: two triangles for each of the ~100,000 particles.
    const char* drawn[2] = {"ours_triangles", "stock_triangles"};
    for (int which = 0; which < 2; ++which)
    {
        scenes[which].frame(driver);
        state.counters[drawn[which]] = double(driver->getPrimitiveCountDrawn(0));
    }
    if (state.counters[drawn[0]].value != state.counters[drawn[1]].value)
        state.SkipWithError("the two scenes draw different numbers of particles");
    for (SScene& scene : scenes)
        scene.Smgr->drop();
    services->drop();
    device->drop();
}

} // namespace

BENCHMARK(BM_ParticleSystemsOursOverStock)->Unit(benchmark::kMillisecond)->Iterations(200);

BENCHMARK_MAIN();
