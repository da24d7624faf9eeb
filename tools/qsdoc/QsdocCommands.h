#pragma once

//! qsdoc dump FILE [-o OUT]: prints the document as JSON. Returns the exit status.
int runDumpCommand(int argc, const char* const* argv);

//! qsdoc compile SCENE.json -o FILE: writes the document. Returns the exit status.
int runCompileCommand(int argc, const char* const* argv);
