#pragma once

//! qsdoc view MODEL [player switches]: shows a model file in the player with an orbiting
//! camera and a light. Returns the player's exit status.
int runViewCommand(int argc, const char* const* argv);
