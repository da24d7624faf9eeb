#pragma once

#include "tools/qsdoc/TarnoJsonCodecs.h"

namespace qsdoc
{

//! JSON form of the light node body ("flgh").
extern const SJsonBodyCodec LightBodyCodec;

} // namespace qsdoc
