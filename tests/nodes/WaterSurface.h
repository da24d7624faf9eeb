#pragma once

#include <irrlicht.h>

//! A flat square of the given size around its node, facing up, as a water node's own mesh;
//! the normal map, if given, is its first texture. The caller drops it.
inline irr::scene::SMesh* createWaterSurface(irr::f32 size,
                                             irr::video::ITexture* normalMap = nullptr)
{
    using namespace irr;
    scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
    const f32 h = size / 2;
    const core::vector3df corners[4] = {{-h, 0, -h}, {h, 0, -h}, {-h, 0, h}, {h, 0, h}};
    for (const core::vector3df& corner : corners)
        buffer->Vertices.push_back(video::S3DVertex(corner, core::vector3df(0, 1, 0),
                                                    video::SColor(0xFFFFFFFF),
                                                    core::vector2df(corner.X, corner.Z)));
    for (u16 index : {0, 2, 3, 0, 3, 1})
        buffer->Indices.push_back(index);
    buffer->Material.setTexture(0, normalMap);
    buffer->recalculateBoundingBox();
    scene::SMesh* mesh = new scene::SMesh();
    mesh->addMeshBuffer(buffer);
    buffer->drop();
    mesh->recalculateBoundingBox();
    return mesh;
}
