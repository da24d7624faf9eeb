// 200 animated nodes on skinned meshes of 30 joints, drawn frame after frame on the null
// driver (skinning runs on the CPU either way): our node against the stock one, a frame of
// each in turns, "ratio" ours over stock.
//
// What the stock node does per frame: OnAnimate advances its frame, poses the mesh's joints
// for it (animateMesh) and skins the vertices (skinMesh) to learn its bounding box; render
// asks for the posed mesh again, which poses and skins once more unless the mesh still holds
// that very frame. Ours poses and skins once, in render. So with a mesh of its own per node
// (mesh_per_node:1) both do the same work, one pose and one skinning per node and frame: the
// fair comparison. With one mesh shared by all (mesh_per_node:0) every node's render finds
// another node's pose in the mesh, and the stock node skins twice per frame.
//
// Our node blends poses when its loop wraps; the stock node does not, so blending is off
// here for the same picture.
#include "nodes/CTarnoAnimatedMeshSceneNode.h"

#include "bench/CAlternatingPair.h"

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

core::vector3df placeOf(u32 i)
{
    return core::vector3df(static_cast<f32>(i % 20) * 4.f - 40.f, 0,
                           static_cast<f32>(i / 20) * 4.f);
}

// Each node starts at its own frame, so a shared mesh is posed anew for every node.
f32 startFrameOf(u32 i)
{
    return static_cast<f32>(i % 97);
}

//! One scene manager of the device, with its camera and the meshes its nodes play.
struct SScene
{
    scene::ISceneManager* Smgr = nullptr;
    core::array<scene::ISkinnedMesh*> Meshes;

    scene::ISkinnedMesh* meshFor(bool meshPerNode)
    {
        if (Meshes.empty() || meshPerNode)
            Meshes.push_back(makeCharacter(Smgr));
        return Meshes.getLast();
    }

    void release()
    {
        for (u32 i = 0; i < Meshes.size(); ++i)
            Meshes[i]->drop();
        Smgr->drop();
    }
};

void addOurs(SScene& scene, IrrlichtDevice* device, bool meshPerNode)
{
    for (u32 i = 0; i < NodeCount; ++i)
    {
        scene::CTarnoAnimatedMeshSceneNode* node = new scene::CTarnoAnimatedMeshSceneNode(
            scene.meshFor(meshPerNode), scene.Smgr->getRootSceneNode(), scene.Smgr, -1, device,
            placeOf(i));
        node->setAnimationBlending(false);
        node->setCurrentFrame(startFrameOf(i));
        node->drop();
    }
}

void addStock(SScene& scene, bool meshPerNode)
{
    for (u32 i = 0; i < NodeCount; ++i)
    {
        scene::IAnimatedMeshSceneNode* node = scene.Smgr->addAnimatedMeshSceneNode(
            scene.meshFor(meshPerNode), nullptr, -1, placeOf(i));
        node->setCurrentFrame(startFrameOf(i));
    }
}

void drawFrame(video::IVideoDriver* driver, scene::ISceneManager* smgr)
{
    driver->beginScene();
    smgr->drawAll();
    driver->endScene();
}

void BM_AnimatedMeshNodesOursOverStock(benchmark::State& state)
{
    const bool meshPerNode = state.range(0) != 0;
    SIrrlichtCreationParameters params;
    params.DriverType = video::EDT_NULL;
    params.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(params);
    ITimer* timer = device->getTimer();
    timer->stop();
    video::IVideoDriver* driver = device->getVideoDriver();
    SScene scenes[2];
    for (SScene& scene : scenes)
    {
        scene.Smgr = device->getSceneManager()->createNewSceneManager(false);
        scene.Smgr->addCameraSceneNode(nullptr, core::vector3df(0, 15, -120),
                                       core::vector3df(0, 15, 0));
    }
    addOurs(scenes[0], device, meshPerNode);
    addStock(scenes[1], meshPerNode);

    CAlternatingPair pair;
    for (auto _ : state)
    {
        timer->setTime(timer->getTime() + 16);
        pair.turn([&](int which) { drawFrame(driver, scenes[which].Smgr); });
    }
    pair.report<std::milli>(state, "ours", "stock", "ms", double(state.iterations()));
    // Both must draw the same: every node, every frame.
    const char* drawn[2] = {"ours_primitives", "stock_primitives"};
    for (int which = 0; which < 2; ++which)
    {
        drawFrame(driver, scenes[which].Smgr);
        state.counters[drawn[which]] = double(driver->getPrimitiveCountDrawn(0));
    }
    for (SScene& scene : scenes)
        scene.release();
    device->drop();
}

} // namespace

BENCHMARK(BM_AnimatedMeshNodesOursOverStock)
    ->ArgName("mesh_per_node")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

BENCHMARK_MAIN();
