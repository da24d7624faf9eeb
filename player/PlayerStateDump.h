#pragma once

#include <irrlicht.h>

#include <string>

class CTarnoDocument;
class CTarnoVariableStore;

namespace irr
{

//! The player's state as JSON: frames drawn, engine time, every scene's node tree, the
//! shown scene (its index, -1 when none, and its name) and its active camera, and every
//! stored variable.
std::string describePlayerState(const CTarnoDocument* document,
                                scene::ISceneManager* activeSceneManager,
                                const CTarnoVariableStore* variables, u32 frameCount,
                                u32 engineTimeMs);

//! Writes describePlayerState to a file; false when it cannot be written.
bool writePlayerStateDump(const c8* path, const CTarnoDocument* document,
                          scene::ISceneManager* activeSceneManager,
                          const CTarnoVariableStore* variables, u32 frameCount, u32 engineTimeMs);

} // namespace irr
