// 200 animated nodes sharing one skinned mesh of 30 joints, drawn frame after frame on the
// null driver (skinning runs on the CPU either way): our node against the stock one.
#include "nodes/CTarnoAnimatedMeshSceneNode.h"

#include <benchmark/benchmark.h>
#include <irrlicht.h>

using namespace irr;

namespace
{

const u32 NodeCount = 200;
const u32 JointCount = 30;
const u32 VerticesPerJoint = 40;
const f32 FrameCount = 100.f;

//! A chain of joints, each swinging its own strip of vertices around Z.
scene::ISkinnedMesh* makeCharacter(scene::ISceneManager* smgr)
{
    scene::ISkinnedMesh* mesh = smgr->createSkinnedMesh();
    scene::SSkinMeshBuffer* buffer = mesh->addMeshBuffer();
    for (u32 v = 0; v < JointCount * VerticesPerJoint; ++v)
    {
        const f32 y = static_cast<f32>(v / VerticesPerJoint);
        const f32 x = static_cast<f32>(v % VerticesPerJoint) * 0.05f;
        buffer->Vertices_Standard.push_back(video::S3DVertex(x, y, 0, 0, 0, 1, 0xffffffff, 0, 0));
    }
    for (u32 v = 0; v + 2 < buffer->Vertices_Standard.size(); ++v)
    {
        buffer->Indices.push_back(static_cast<u16>(v));
        buffer->Indices.push_back(static_cast<u16>(v + 1));
        buffer->Indices.push_back(static_cast<u16>(v + 2));
    }
    buffer->recalculateBoundingBox();

    scene::ISkinnedMesh::SJoint* parent = nullptr;
    for (u32 j = 0; j < JointCount; ++j)
    {
        scene::ISkinnedMesh::SJoint* joint = mesh->addJoint(parent);
        joint->LocalMatrix.setTranslation(core::vector3df(0, j == 0 ? 0.f : 1.f, 0));
        for (f32 frame = 0.f; frame <= FrameCount; frame += 10.f)
        {
            scene::ISkinnedMesh::SRotationKey* rotation = mesh->addRotationKey(joint);
            rotation->frame = frame;
            rotation->rotation.fromAngleAxis(0.3f * std::sin(frame * 0.1f + j),
                                             core::vector3df(0, 0, 1));
            scene::ISkinnedMesh::SPositionKey* position = mesh->addPositionKey(joint);
            position->frame = frame;
            position->position = core::vector3df(0, j == 0 ? 0.f : 1.f, 0);
        }
        for (u32 v = 0; v < VerticesPerJoint; ++v)
        {
            scene::ISkinnedMesh::SWeight* weight = mesh->addWeight(joint);
            weight->buffer_id = 0;
            weight->vertex_id = j * VerticesPerJoint + v;
            weight->strength = 1.f;
        }
        parent = joint;
    }
    mesh->finalize();
    return mesh;
}

struct SScene
{
    IrrlichtDevice* Device;
    scene::ISceneManager* Smgr;
    scene::ISkinnedMesh* Mesh;
};

SScene makeScene()
{
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_NULL;
    params.LoggingLevel = ELL_NONE;
    SScene scene;
    scene.Device = createDeviceEx(params);
    scene.Device->getTimer()->stop();
    scene.Smgr = scene.Device->getSceneManager();
    scene.Smgr->addCameraSceneNode(nullptr, core::vector3df(0, 15, -120),
                                   core::vector3df(0, 15, 0));
    scene.Mesh = makeCharacter(scene.Smgr);
    return scene;
}

void drawFrames(benchmark::State& state, SScene& scene)
{
    ITimer* timer = scene.Device->getTimer();
    video::IVideoDriver* driver = scene.Device->getVideoDriver();
    for (auto _ : state)
    {
        timer->setTime(timer->getTime() + 16);
        driver->beginScene();
        scene.Smgr->drawAll();
        driver->endScene();
    }
    // Both variants must draw the same: every node, every frame.
    state.counters["primitives/frame"] = static_cast<double>(driver->getPrimitiveCountDrawn(0));
    scene.Mesh->drop();
    scene.Device->drop();
}

core::vector3df placeOf(u32 i)
{
    return core::vector3df(static_cast<f32>(i % 20) * 4.f - 40.f, 0,
                           static_cast<f32>(i / 20) * 4.f);
}

// Each node starts at its own frame, so the shared mesh is posed anew for every node.
f32 startFrameOf(u32 i)
{
    return static_cast<f32>(i % 97);
}

void BM_TarnoAnimatedMeshNodes(benchmark::State& state)
{
    SScene scene = makeScene();
    for (u32 i = 0; i < NodeCount; ++i)
    {
        scene::CTarnoAnimatedMeshSceneNode* node = new scene::CTarnoAnimatedMeshSceneNode(
            scene.Mesh, scene.Smgr->getRootSceneNode(), scene.Smgr, -1, scene.Device, placeOf(i));
        node->setCurrentFrame(startFrameOf(i));
        node->drop();
    }
    drawFrames(state, scene);
}

void BM_StockAnimatedMeshNodes(benchmark::State& state)
{
    SScene scene = makeScene();
    for (u32 i = 0; i < NodeCount; ++i)
    {
        scene::IAnimatedMeshSceneNode* node =
            scene.Smgr->addAnimatedMeshSceneNode(scene.Mesh, nullptr, -1, placeOf(i));
        node->setCurrentFrame(startFrameOf(i));
    }
    drawFrames(state, scene);
}

} // namespace

BENCHMARK(BM_TarnoAnimatedMeshNodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockAnimatedMeshNodes)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
