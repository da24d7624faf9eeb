#pragma once

//! qsdoc new FOLDER: writes a small starting document to build on (scene.json, with the
//! model it imports). Returns the exit status.
int runNewCommand(int argc, const char* const* argv);
