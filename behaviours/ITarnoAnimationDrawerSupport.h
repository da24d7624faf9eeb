#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! Draws a behaviour's editing aid (a line, circle, sphere or outline). Only editing tools
//! call it; the player never does.
class ITarnoAnimationDrawerSupport
{
public:
    virtual ~ITarnoAnimationDrawerSupport() = default;

    //! Draws the editing aid for node; the default draws nothing.
    virtual void drawAnimation(ISceneNode* node, video::IVideoDriver* driver) {}
};

} // namespace scene
} // namespace irr
