#pragma once

#include <irrlicht.h>

namespace irr
{
namespace scene
{

//! What a shot asks of the game character that fires it: whether the character is running
//! its attack list right now, the line it aims along, and the world its shots stop at.
class ITarnoActorAim
{
public:
    virtual ~ITarnoActorAim() = default;

    //! True only while the character's attack list runs.
    virtual bool isRunningAttackList() const = 0;
    //! From the centre of the character's box to the centre of its target's, both taken
    //! when it started attacking an enemy it found.
    virtual core::line3df getAimLine() const = 0;
    //! The scene's world triangle selector as the character holds it, or null.
    virtual ITriangleSelector* getWorldTriangleSelector() const = 0;
};

} // namespace scene
} // namespace irr
