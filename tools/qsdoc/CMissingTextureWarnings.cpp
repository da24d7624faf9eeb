/*
 * Filters the engine's log events, turning one known loader message into a warning that names the
 * model.
 */
#include "tools/qsdoc/CMissingTextureWarnings.h"

#include <cstring>
#include <iostream>

using namespace irr;

namespace qsdoc
{

bool CMissingTextureWarnings::OnEvent(const SEvent& event)
{
    if (event.EventType != EET_LOG_TEXT_EVENT)
        return false;
    // False leaves errors to the engine's own logging; the true below swallows lesser messages.
    if (event.LogEvent.Level >= ELL_ERROR)
        return false;
    static const char missing[] = "Could not open file of texture: ";
    const char* text = event.LogEvent.Text;
    if (!Quiet && std::strncmp(text, missing, sizeof(missing) - 1) == 0)
    {
        const std::string texture = text + sizeof(missing) - 1;
        // Keyed by model and texture, so a texture missing from two models is reported for both.
        if (Warned.insert(Model + "\n" + texture).second)
            std::cerr << "qsdoc compile: warning: " << Model << ": texture not found: " << texture
                      << "\n";
    }
    return true;
}

} // namespace qsdoc
