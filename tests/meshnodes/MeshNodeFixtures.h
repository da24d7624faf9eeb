#pragma once

#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"
#include "engine/ETarnoNodeTypes.h"
#include "record/ITarnoSerializationSupport.h"

#include <gtest/gtest.h>
#include <irrlicht.h>

#include <vector>

//! A mesh buffer of `triangles` triangles with the given material type.
inline irr::scene::SMeshBuffer* makeBuffer(irr::video::E_MATERIAL_TYPE type, irr::u32 triangles = 1,
                                           irr::f32 size = 1.f)
{
    using namespace irr;
    scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
    for (u32 t = 0; t < triangles; ++t)
    {
        const f32 z = static_cast<f32>(t);
        buffer->Vertices.push_back(video::S3DVertex(0, 0, z, 0, 0, 1, 0xffffffff, 0, 0));
        buffer->Vertices.push_back(video::S3DVertex(size, 0, z, 0, 0, 1, 0xffffffff, 1, 0));
        buffer->Vertices.push_back(video::S3DVertex(0, size, z, 0, 0, 1, 0xffffffff, 0, 1));
        for (u16 i = 0; i < 3; ++i)
            buffer->Indices.push_back(static_cast<u16>(t * 3 + i));
    }
    buffer->Material.MaterialType = type;
    buffer->recalculateBoundingBox();
    return buffer;
}

//! A static mesh with one buffer per material type (buffer i has i + 1 triangles).
inline irr::scene::SMesh* makeMesh(const std::vector<irr::video::E_MATERIAL_TYPE>& types)
{
    irr::scene::SMesh* mesh = new irr::scene::SMesh();
    for (irr::u32 i = 0; i < types.size(); ++i)
    {
        irr::scene::SMeshBuffer* buffer = makeBuffer(types[i], i + 1);
        mesh->addMeshBuffer(buffer);
        buffer->drop();
    }
    mesh->recalculateBoundingBox();
    return mesh;
}

//! A skinned mesh of one triangle and a chain of `joints` joints, `frames` frames long.
//! The first joint sits at X = frame number (keys at frame 0 and at `frames`); every joint
//! holds every vertex with weight 1 / joints.
inline irr::scene::ISkinnedMesh* makeSkinnedMesh(irr::scene::ISceneManager* smgr, irr::u32 joints,
                                                 irr::f32 frames = 100.f)
{
    using namespace irr;
    scene::ISkinnedMesh* mesh = smgr->createSkinnedMesh();
    scene::SSkinMeshBuffer* buffer = mesh->addMeshBuffer();
    buffer->Vertices_Standard.push_back(video::S3DVertex(0, 0, 0, 0, 0, 1, 0xffffffff, 0, 0));
    buffer->Vertices_Standard.push_back(video::S3DVertex(1, 0, 0, 0, 0, 1, 0xffffffff, 1, 0));
    buffer->Vertices_Standard.push_back(video::S3DVertex(0, 1, 0, 0, 0, 1, 0xffffffff, 0, 1));
    for (u16 i = 0; i < 3; ++i)
        buffer->Indices.push_back(i);
    buffer->recalculateBoundingBox();
    scene::ISkinnedMesh::SJoint* parent = nullptr;
    for (u32 j = 0; j < joints; ++j)
    {
        scene::ISkinnedMesh::SJoint* joint = mesh->addJoint(parent);
        joint->Name = core::stringc("joint") + core::stringc(j);
        const f32 keyFrames[2] = {0.f, frames};
        for (f32 frame : keyFrames)
        {
            scene::ISkinnedMesh::SPositionKey* key = mesh->addPositionKey(joint);
            key->frame = frame;
            key->position = core::vector3df(j == 0 ? frame : 0.f, 0, 0);
        }
        for (u32 v = 0; v < 3; ++v)
        {
            scene::ISkinnedMesh::SWeight* weight = mesh->addWeight(joint);
            weight->buffer_id = 0;
            weight->vertex_id = v;
            weight->strength = 1.f / joints;
        }
        parent = joint;
    }
    mesh->finalize();
    return mesh;
}

//! A null-driver device whose timer stands still until the test moves it.
class NullDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        irr::SIrrlichtCreationParameters params;
        params.DriverType = irr::video::EDT_NULL;
        params.LoggingLevel = irr::ELL_NONE;
        Device = irr::createDeviceEx(params);
        ASSERT_NE(Device, nullptr);
        Smgr = Device->getSceneManager();
        Driver = Device->getVideoDriver();
        Device->getTimer()->stop();
        setTime(1000);
    }
    void TearDown() override
    {
        if (Device)
            Device->drop();
    }

    void setTime(irr::u32 ms) { Device->getTimer()->setTime(ms); }
    irr::u32 time() { return Device->getTimer()->getTime(); }

    //! Writes the node's body as a type-body chunk, with extra bytes before its end.
    std::vector<irr::u8> writeBodyChunk(ITarnoSerializationSupport& node,
                                        const std::vector<irr::u8>& extra = {})
    {
        CTarnoSerializer writer(Device);
        writer.beginChunk(10);
        node.writeBody(writer);
        if (!extra.empty())
            writer.writeBytes(extra.data(), static_cast<irr::u32>(extra.size()));
        writer.endChunk();
        return writer.data();
    }

    //! Reads a type-body chunk into the node; returns the bytes left unread in it.
    long readBodyChunk(ITarnoSerializationSupport& node, const std::vector<irr::u8>& data)
    {
        irr::io::IReadFile* file = Device->getFileSystem()->createMemoryReadFile(
            const_cast<irr::u8*>(data.data()), static_cast<irr::s32>(data.size()), "body", false);
        long left = 0;
        {
            CTarnoDeserializer reader(file, Device, nullptr);
            EXPECT_EQ(reader.readChunkHeader(), 10);
            const long end = reader.getChunkEnd();
            node.readBody(reader);
            left = end - reader.getPosition();
        }
        file->drop();
        return left;
    }

    irr::IrrlichtDevice* Device = nullptr;
    irr::scene::ISceneManager* Smgr = nullptr;
    irr::video::IVideoDriver* Driver = nullptr;
};
