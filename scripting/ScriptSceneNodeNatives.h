#pragma once

#include <irrlicht.h>

namespace irr
{
class IScriptEngine;

//! Registers the natives through which scripts find, walk and change scene nodes, their
//! materials and meshes, on the engine's current scene manager, and the file and platform
//! natives.
void registerSceneNodeNatives(IScriptEngine* engine);

//! Whether the node is in the tree of the scene manager, searched from its root; script
//! node objects hold no reference, so a node is checked before it is touched.
bool isNodeInScene(scene::ISceneNode* node, scene::ISceneManager* sceneManager);

//! Makes the named attribute the current native call's result (integer, float, bool, text,
//! or a vector3d for vectors and colours); false, with a log line when it does not exist,
//! for a missing attribute or one without a script form.
bool returnAttribute(IScriptEngine* engine, io::IAttributes* attributes, const c8* name);

namespace natives
{
s32 qstGetSceneNodeFromName(IScriptEngine* engine);
s32 qstGetSceneNodeFromId(IScriptEngine* engine);
s32 qstSetSceneNodeProperty(IScriptEngine* engine);
s32 qstGetSceneNodeProperty(IScriptEngine* engine);
s32 qstGetRootSceneNode(IScriptEngine* engine);
s32 qstGetSceneNodeChildCount(IScriptEngine* engine);
s32 qstGetChildSceneNode(IScriptEngine* engine);
s32 qstRemoveSceneNode(IScriptEngine* engine);
s32 qstGetSceneNodeType(IScriptEngine* engine);
s32 qstSetSceneNodePositionWithoutCollision(IScriptEngine* engine);
s32 qstSetSceneNodeAnimation(IScriptEngine* engine);
s32 qstSetSceneNodeAnimationLoop(IScriptEngine* engine);
s32 qstSetSceneNodeAnimationSpeed(IScriptEngine* engine);
s32 qstDoesLineCollideWithBoundingBoxOfSceneNode(IScriptEngine* engine);
s32 qstGetCollisionPointOfWorldWithLine(IScriptEngine* engine);
} // namespace natives

} // namespace irr
