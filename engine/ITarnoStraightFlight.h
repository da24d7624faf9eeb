#pragma once

#include <irrlicht.h>

class IQSActionHandler;

namespace irr
{
namespace scene
{

//! The straight-line behaviour as actions set it up in code: moves over time and bullets.
class ITarnoStraightFlight
{
public:
    virtual ~ITarnoStraightFlight() = default;

    //! Flies from start to end in timeMs, from now on; looping or arriving once.
    virtual void setFlight(const core::vector3df& start, const core::vector3df& end, u32 timeMs,
                           bool loop) = 0;
    //! Runs list (grabbed) with the node on arrival within limitMs (below 1: always).
    virtual void setImpactActions(IQSActionHandler* list, s32 limitMs) = 0;
    //! The manager that receives the arrival position and queues the node for deletion.
    virtual void setActionSceneManager(ISceneManager* sceneManager) = 0;
    virtual void setRemoveWhenDone(bool remove) = 0;
    virtual void setDeleteNodeWhenDone(bool remove) = 0;
    //! Camera nodes then move their target instead of their position.
    virtual void setMoveTargetInstead(bool moveTarget) = 0;
    //! Arrives early on touching a living game character other than shooter, dealing it
    //! damage.
    virtual void setTestActorHits(ISceneNode* shooter, s32 damage) = 0;
};

} // namespace scene
} // namespace irr
