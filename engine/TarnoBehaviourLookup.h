#pragma once

#include <irrlicht.h>

#include <vector>

namespace irr
{
namespace scene
{

//! The first behaviour of node whose getType() equals typeId, or null.
ISceneNodeAnimator* findBehaviourOfType(ISceneNode* node, s32 typeId);

//! Every node below and including root that has a behaviour of typeId, depth first (a node
//! before its children).
std::vector<ISceneNode*> collectNodesWithBehaviour(ISceneNode* root, s32 typeId);

} // namespace scene
} // namespace irr
