#pragma once

#include <irrlicht.h>

namespace irr
{
class IScriptEngine;

//! Registers the natives through which scripts find scene nodes and read and change their
//! properties, on the engine's current scene manager.
void registerSceneNodeNatives(IScriptEngine* engine);

//! Whether the node is in the tree of the scene manager, searched from its root; script
//! node objects hold no reference, so a node is checked before it is touched.
bool isNodeInScene(scene::ISceneNode* node, scene::ISceneManager* sceneManager);

//! Makes the named attribute the current native call's result (integer, float, bool, text,
//! or a vector3d for vectors and colours); false, with a log line when it does not exist,
//! for a missing attribute or one without a script form.
bool returnAttribute(IScriptEngine* engine, io::IAttributes* attributes, const c8* name);

} // namespace irr
