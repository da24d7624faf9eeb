#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! Told by the scene manager's deletion queue about each node it is about to remove.
class ISceneNodeDeletionQueueClearCallback
{
public:
    virtual ~ISceneNodeDeletionQueueClearCallback() = default;

    //! Called before the node's behaviours are told and before it leaves its parent.
    virtual void OnDeleteSceneNode(ISceneManager* sceneManager, ISceneNode* node) = 0;
};

} // namespace scene
} // namespace irr
