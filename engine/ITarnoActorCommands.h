#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! Orders a script gives a game character through its game-AI behaviour (type 113). The
//! script native finds the node's first behaviour of that type and casts it to this.
class ITarnoActorCommands
{
public:
    virtual ~ITarnoActorCommands() = default;

    //! Walks node from where it stands to position, starting at the engine time.
    virtual void moveTo(ISceneNode* node, const core::vector3df& position) = 0;
    //! Attacks target, looking at its absolute position.
    virtual void attack(ISceneNode* node, ISceneNode* target) = 0;
    //! Drops the current order; the actor stands idle.
    virtual void cancel(ISceneNode* node) = 0;
};

} // namespace scene
} // namespace irr
