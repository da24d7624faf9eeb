#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! Health of a game character, as the "health" special variable reads and writes it.
class ITarnoActorHealth
{
public:
    virtual ~ITarnoActorHealth() = default;

    //! Current health.
    virtual s32 getHealth() const = 0;
    //! Sets the health directly, running no reactions.
    virtual void setHealth(s32 health) = 0;
    //! Deals damage to the character on node, running its hit or die reactions.
    virtual void takeDamage(s32 damage, ISceneNode* node) = 0;
};

} // namespace scene
} // namespace irr
