#include "scripting/ScriptOldSyntax.h"

#include <regex>

namespace irr
{
namespace
{

struct SOldForm
{
    const char* Pattern;
    const char* Note;
};

// The forms of the engine's old language level that scripts still use most.
const SOldForm OldForms[] = {
    {R"(\bfor\s+each\s*\()",
     " (old JavaScript: 'for each (... in ...)' is not supported; use 'for (... of ...)')"},
    {R"(\bfunction\b[\w$\s]*\([^)]*\)\s*[^\s{])",
     " (old JavaScript: a function body without braces is not supported; write "
     "'{ return ...; }')"},
    {R"(\bcatch\s*\(\s*[\w$]+\s+if\b)",
     " (old JavaScript: conditional catch clauses are not supported; test inside the catch)"},
};

} // namespace

std::string oldSyntaxHint(const char16_t* line, std::size_t length)
{
    if (!line)
        return std::string();
    // The forms are ASCII; other characters only need to stay out of the way.
    std::string text;
    for (std::size_t i = 0; i < length; ++i)
        text += line[i] < 128 ? char(line[i]) : ' ';
    for (const SOldForm& form : OldForms)
        if (std::regex_search(text, std::regex(form.Pattern)))
            return form.Note;
    return std::string();
}

} // namespace irr
