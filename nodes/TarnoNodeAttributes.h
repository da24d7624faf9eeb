#pragma once

#include <irrlicht.h>

//! Named-property helpers every node class of ours shares.
namespace TarnoNodeAttributes
{

//! Bit in SAttributeReadWriteOptions::Flags that selects the engine's scene-file names.
constexpr irr::s32 EngineFileFlag = 8;

//! Whether the options ask for the engine's scene-file attribute set.
bool usesEngineNames(const irr::io::SAttributeReadWriteOptions* options);

//! Writes the player's common names: "Name", "Position", "Rotation", "Scale", "Visible".
void writeCommon(const irr::scene::ISceneNode& node, irr::io::IAttributes* out);

//! Reads the player's common names that are present, then updates the absolute position.
void readCommon(irr::scene::ISceneNode& node, irr::io::IAttributes* in);

} // namespace TarnoNodeAttributes
