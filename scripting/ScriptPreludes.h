#pragma once

#include <irrlicht.h>

namespace irr
{

// The script-side support every document script may rely on, run once at start-up.

//! The vector3d class that vector results of natives are made of; run by the engine.
const c8* vector3dPrelude();
//! Registered frame functions and the per-frame call of them; run by the player.
const c8* frameEventPrelude();
//! HTTP requests with callbacks; run by the player.
const c8* httpCallbackPrelude();
//! Shader materials with constant callbacks; run by the player.
const c8* shaderCallbackPrelude();

} // namespace irr
