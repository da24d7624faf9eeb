#pragma once

#include <irrlicht.h>

#include <initializer_list>

//! Sets the projection, view and world transforms to identity, so that what is drawn next
//! is given in clip space (-1 to 1 across the window).
inline void useClipSpace(irr::video::IVideoDriver* driver)
{
    using namespace irr::video;
    for (E_TRANSFORMATION_STATE state : {ETS_PROJECTION, ETS_VIEW, ETS_WORLD})
        driver->setTransform(state, irr::core::IdentityMatrix);
}

//! Draws the clip-space rectangle from (x0, y0) to (x1, y1) with material: texture
//! coordinates run from 0 to 1 left to right and top to bottom, the left vertices are
//! leftColor and the right ones rightColor.
inline void drawClipSpaceQuad(irr::video::IVideoDriver* driver,
                              const irr::video::SMaterial& material, irr::f32 x0, irr::f32 y0,
                              irr::f32 x1, irr::f32 y1, irr::video::SColor leftColor,
                              irr::video::SColor rightColor)
{
    using irr::video::S3DVertex;
    const S3DVertex vertices[] = {
        S3DVertex(x0, y1, 0.5f, 0, 0, -1, leftColor, 0, 0),
        S3DVertex(x1, y1, 0.5f, 0, 0, -1, rightColor, 1, 0),
        S3DVertex(x1, y0, 0.5f, 0, 0, -1, rightColor, 1, 1),
        S3DVertex(x0, y0, 0.5f, 0, 0, -1, leftColor, 0, 1),
    };
    const irr::u16 indices[] = {0, 1, 2, 0, 2, 3};
    driver->setMaterial(material);
    driver->drawIndexedTriangleList(vertices, 4, indices, 2);
}
