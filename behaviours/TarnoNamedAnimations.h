#pragma once

#include "engine/STarnoAnimationRange.h"

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! The named range of an animated-mesh node's mesh, or null (no such node, mesh or name).
const STarnoAnimationRange* findNamedAnimation(ISceneNode* node, const core::stringc& name);

//! Plays the named range on an animated-mesh node, backwards at negated speed; nothing when
//! it already plays that range at that speed. A missing name stops the node at frame 0.
//! Other nodes are left alone.
void playNamedAnimation(ISceneNode* node, const core::stringc& name, bool loop,
                        bool backwards = false);

//! True when the node's current frame range is the named range.
bool isPlayingNamedAnimation(ISceneNode* node, const core::stringc& name);

//! How long one run through the named range takes, in ms; fallbackMs without the range or
//! its speed.
u32 namedAnimationLengthMs(ISceneNode* node, const core::stringc& name, u32 fallbackMs);

} // namespace scene
} // namespace irr
