#pragma once

#include "player/SPlayerOptions.h"

namespace irr
{

//! Parses the arguments after the program name. Switches are matched exactly; other
//! arguments are ignored, and unknown "--" switches are listed in the options. Automation
//! switches take "--name value" or "--name=value". One without its value or with a bad one
//! (unknown driver, not a positive count) fails with a message in error.
bool parsePlayerCommandLine(int argc, const char* const* argv, SPlayerOptions& options,
                            core::stringc& error);

//! The --help text.
const c8* getPlayerUsage();

} // namespace irr
