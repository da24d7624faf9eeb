#pragma once

#include <irrlicht.h>

#include <unordered_map>

namespace irr
{
namespace scene
{

//! Whether node hangs, through its parents, below the scene manager's root node.
bool isInSceneGraph(ISceneNode* node, ISceneManager* sceneManager);

//! Nodes by id.
using TNodeIdIndex = std::unordered_map<s32, ISceneNode*>;

//! Each id of start and the nodes below it, with the node getSceneNodeFromId(id, start)
//! finds (the first depth first, parents before children): one walk for any number of
//! look-ups, where each getSceneNodeFromId walks the tree again.
TNodeIdIndex indexNodesById(ISceneNode* start);

} // namespace scene
} // namespace irr
