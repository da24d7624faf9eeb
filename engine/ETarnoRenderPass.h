#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! The passes our scene manager draws beyond the engine's own. The values lie inside the
//! range of the engine's pass enumeration but are used by none of its passes.
const E_SCENE_NODE_RENDER_PASS ESNRP_PRE_RENDER = static_cast<E_SCENE_NODE_RENDER_PASS>(126);
const E_SCENE_NODE_RENDER_PASS ESNRP_OVERLAY = static_cast<E_SCENE_NODE_RENDER_PASS>(127);

} // namespace scene
} // namespace irr
