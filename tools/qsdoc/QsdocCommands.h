#pragma once

//! qsdoc dump FILE [-o OUT]: prints the document as JSON. Returns the exit status.
int runDumpCommand(int argc, const char* const* argv);

//! qsdoc compile SCENE.json -o FILE: writes the document. Returns the exit status.
int runCompileCommand(int argc, const char* const* argv);

//! qsdoc check FILE: names what the document refers to but does not have. Returns 1 when
//! it found an error, 0 with warnings only.
int runCheckCommand(int argc, const char* const* argv);

//! qsdoc info FILE: prints a one-screen summary of the document. Returns the exit status.
int runInfoCommand(int argc, const char* const* argv);
