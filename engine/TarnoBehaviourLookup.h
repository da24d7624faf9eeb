#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! The first behaviour of node whose getType() equals typeId, or null.
ISceneNodeAnimator* findBehaviourOfType(ISceneNode* node, s32 typeId);

} // namespace scene
} // namespace irr
