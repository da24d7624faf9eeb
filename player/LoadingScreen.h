#pragma once

#include "player/SPlayerSettings.h"

namespace irr
{

//! The loading text as drawn: every "$PROGRESS$" removed, decoded from UTF-8.
core::stringw getLoadingScreenText(const core::stringc& loadingText);

//! Draws the one loading frame: the trailer's clear colour and its loading text in
//! white, centred in the window.
void drawLoadingScreen(IrrlichtDevice* device, const SPlayerSettings& settings);

} // namespace irr
