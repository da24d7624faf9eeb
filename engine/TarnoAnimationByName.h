#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! The set-animation rule of actions and scripts: plays the named frame range of the
//! node's skinned mesh (ASCII case ignored), taking the range's speed when it has one;
//! "All" plays every frame at the mesh's own speed and "None" stops on frame 0. The loop
//! mode is left alone. False, with nothing changed, for another name or a mesh that is not
//! skinned.
bool setAnimationByName(IAnimatedMeshSceneNode* node, const core::stringc& name);

} // namespace scene
} // namespace irr
