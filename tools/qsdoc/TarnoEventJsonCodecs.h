#pragma once

// Readable forms of the event trigger bodies (behaviour types 107, 108, 110, 111, 112,
// 116). Their actions take their forms from the actions' field descriptions.

#include "tools/qsdoc/TarnoJsonCodecs.h"

namespace qsdoc
{

extern const SJsonBodyCodec OnClickCodec;
extern const SJsonBodyCodec OnCollideCodec;
extern const SJsonBodyCodec OnMouseMoveCodec;
extern const SJsonBodyCodec TimerCodec;
extern const SJsonBodyCodec OnKeyPressCodec;
extern const SJsonBodyCodec OnFirstFrameCodec;

} // namespace qsdoc
