#pragma once

#include "ScriptTestSupport.h"
#include "engine/CTarnoSceneManager.h"
#include "engine/TarnoSceneManagers.h"
#include "nodes/CTarnoMeshSceneNode.h"

//! A scene for the node natives, on the extended scene manager the player uses:
//! crate (id 12) with children a and b, a player mesh node "floor" (id 20) whose one
//! buffer holds a 10 by 10 quad in y = 0 and six more vertices (ten in all), a stock
//! mesh node "plate" (id 21) sharing that mesh, and a camera (id 30).
class NativeSceneTest : public ScriptEngineTest
{
protected:
    void SetUp() override
    {
        ScriptEngineTest::SetUp();
        Smgr = irr::scene::createTarnoSceneManager(Device);
        Engine->setSceneManager(Smgr);
        Crate = Smgr->addEmptySceneNode(nullptr, 12);
        Crate->setName("crate");
        Smgr->addEmptySceneNode(Crate, 13)->setName("a");
        Smgr->addEmptySceneNode(Crate, 14)->setName("b");
        Mesh = createQuadMesh();
        Floor = new CTarnoMeshSceneNode(Mesh, Smgr->getRootSceneNode(), Smgr, 20);
        Floor->setName("floor");
        Floor->drop();
        Plate = Smgr->addMeshSceneNode(Mesh, nullptr, 21);
        Plate->setName("plate");
        Camera = Smgr->addCameraSceneNode(nullptr, irr::core::vector3df(0, 5, -10),
                                          irr::core::vector3df(0, 0, 0), 30);
        ASSERT_TRUE(Engine->executeCode("var crate = qstGetSceneNodeFromId(12);"
                                        "var floor = qstGetSceneNodeFromId(20);"
                                        "var plate = qstGetSceneNodeFromId(21);"
                                        "var camera = qstGetSceneNodeFromId(30);"));
        Log.clear();
    }

    void TearDown() override
    {
        Engine->setSceneManager(nullptr);
        Smgr->drop();
        Mesh->drop();
        ScriptEngineTest::TearDown();
    }

    static irr::scene::SMesh* createQuadMesh()
    {
        using namespace irr;
        auto* buffer = new scene::SMeshBuffer();
        const f32 corners[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        for (u32 i = 0; i < 10; ++i)
        {
            const f32* c = corners[i % 4];
            buffer->Vertices.push_back(video::S3DVertex(
                c[0], 0, c[1], 0, 1, 0, video::SColor(255, 255, 255, 255), c[0] / 10, c[1] / 10));
        }
        const u16 indices[] = {0, 2, 1, 0, 3, 2};
        for (u16 index : indices)
            buffer->Indices.push_back(index);
        buffer->recalculateBoundingBox();
        auto* mesh = new scene::SMesh();
        mesh->addMeshBuffer(buffer);
        buffer->drop();
        mesh->recalculateBoundingBox();
        return mesh;
    }

    irr::scene::ISceneManager* Smgr = nullptr;
    irr::scene::SMesh* Mesh = nullptr;
    irr::scene::ISceneNode* Crate = nullptr;
    CTarnoMeshSceneNode* Floor = nullptr;
    irr::scene::IMeshSceneNode* Plate = nullptr;
    irr::scene::ICameraSceneNode* Camera = nullptr;
};
