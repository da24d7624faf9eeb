#pragma once

#include "player/SPlayerOptions.h"

namespace irr
{

//! Parses the arguments after the program name. Switches are matched exactly and unknown
//! arguments are ignored. An automation switch without its value or with a bad one
//! (unknown driver, not a positive count) fails with a message in error.
bool parsePlayerCommandLine(int argc, const char* const* argv, SPlayerOptions& options,
                            core::stringc& error);

//! The --help text.
const c8* getPlayerUsage();

} // namespace irr
