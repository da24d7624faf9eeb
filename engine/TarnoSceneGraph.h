#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! Whether node hangs, through its parents, below the scene manager's root node.
bool isInSceneGraph(ISceneNode* node, ISceneManager* sceneManager);

} // namespace scene
} // namespace irr
