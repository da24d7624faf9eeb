#pragma once

//! qsdoc publish DOC -o APP [options]: writes a runnable application made of the player,
//! the document and the settings trailer. Returns the process exit status.
int runPublishCommand(int argc, const char* const* argv);
