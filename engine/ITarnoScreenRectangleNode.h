#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! A 2D node (hotspot, overlay) that knows where it lies on the screen, so click and
//! mouse-over triggers can test the cursor against it.
class ITarnoScreenRectangleNode
{
public:
    virtual ~ITarnoScreenRectangleNode() = default;

    //! The node's screen rectangle in pixels under the camera; false when it is off screen.
    virtual bool getScreenRectangle(ICameraSceneNode* camera, core::recti& rectangle) = 0;
};

} // namespace scene
} // namespace irr
