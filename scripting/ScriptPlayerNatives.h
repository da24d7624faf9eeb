#pragma once

namespace irr
{
class IScriptEngine;

//! Registers the natives through which scripts reach the running player: input, screen and
//! cursor, cameras and scenes, action lists, 2D drawing, shader materials, variables, HTTP,
//! physics velocity, game-character orders and printing. They find the player through the
//! services object and do nothing without one.
void registerPlayerScriptNatives(IScriptEngine* engine);

} // namespace irr
