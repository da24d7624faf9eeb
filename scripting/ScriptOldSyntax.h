#pragma once

#include <cstddef>
#include <string>

namespace irr
{

//! For a syntax error on the given source line, a note naming the old JavaScript form the
//! line uses that today's engine refuses (" (...)"), or an empty text.
std::string oldSyntaxHint(const char16_t* line, std::size_t length);

} // namespace irr
