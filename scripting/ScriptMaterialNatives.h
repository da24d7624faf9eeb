#pragma once

#include <irrlicht.h>

namespace irr
{
class IScriptEngine;

//! Natives that read and change a node's materials through the video driver's material
//! attributes, and load textures.
namespace natives
{
s32 qstLoadTexture(IScriptEngine* engine);
s32 qstGetSceneNodeMaterialCount(IScriptEngine* engine);
s32 qstGetSceneNodeMaterialProperty(IScriptEngine* engine);
s32 qstSetSceneNodeMaterialProperty(IScriptEngine* engine);
} // namespace natives

} // namespace irr
