#pragma once

namespace irr
{
class IScriptEngine;

//! Registers the natives through which scripts reach the running player: input-event
//! callbacks and variables. They work on CPlayer::getInstance() and do nothing without one.
void registerPlayerScriptNatives(IScriptEngine* engine);

} // namespace irr
