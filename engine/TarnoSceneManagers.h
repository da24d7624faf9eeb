#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! Creates the scene manager for one document scene. The caller owns the reference.
ISceneManager* createTarnoSceneManager(IrrlichtDevice* device);

} // namespace scene
} // namespace irr
