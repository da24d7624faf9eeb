#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! Flag of SAttributeReadWriteOptions selecting the engine's scene-file name set.
const s32 ETARWF_ENGINE_FILE_SET = 8;

//! The named properties every node class exchanges before its own.
class CTarnoNodeProperties
{
public:
    //! True when options ask for the engine's scene-file names.
    static bool usesEngineFileSet(const io::SAttributeReadWriteOptions* options)
    {
        return options && (options->Flags & ETARWF_ENGINE_FILE_SET);
    }

    //! Writes "Name", "Position", "Rotation", "Scale", "Visible"; with the engine file set,
    //! the engine's own common names instead.
    static void serializeCommon(ISceneNode* node, io::IAttributes* out,
                                io::SAttributeReadWriteOptions* options);

    //! Reads the names serializeCommon writes (in the player set only those present), then
    //! updates the absolute position.
    static void deserializeCommon(ISceneNode* node, io::IAttributes* in,
                                  io::SAttributeReadWriteOptions* options);
};

} // namespace scene
} // namespace irr
