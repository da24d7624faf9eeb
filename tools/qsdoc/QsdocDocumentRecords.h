#pragma once

// The document-level records whose fields the document classes describe: the publish
// settings and the scene records of the two scene types.

#include "tools/qsdoc/QsdocRecordJson.h"

#include <irrlicht.h>

namespace qsdoc
{

RecordDescription publishSettingsDescription();
//! The scene record of a scene type that has a class (ETarnoSceneType).
RecordDescription sceneDescription(irr::s32 sceneType);
//! Whether a scene type has a class, so that its record has a readable form.
bool isDescribedSceneType(irr::s32 sceneType);

} // namespace qsdoc
