#pragma once

#include "actions/CQSOptionalActionList.h"
#include "behaviours/CTarnoBehaviourBase.h"
#include "engine/ITarnoStraightFlight.h"

namespace irr
{
namespace scene
{

//! Moves its node along a straight line from start to end over a time, counted from its
//! creation; looping starts again at the start, otherwise the node stays at the end.
//! Actions that move nodes or fly bullets set the code-only settings: what happens at the
//! end (impact actions, deletion, removal) and whether a camera's target moves instead;
//! a bullet also arrives early on touching a living game character.
class CTarnoAnimatorFlyStraight
    : public CTarnoBehaviourBase<CTarnoAnimatorFlyStraight, ETBT_FLY_STRAIGHT>,
      public ITarnoStraightFlight
{
public:
    //! The scene parameter that receives the node's position when it arrives.
    static const c8* const ImpactPositionParameter;

    CTarnoAnimatorFlyStraight(ISceneManager* sceneManager, gui::ICursorControl* cursorControl);
    ~CTarnoAnimatorFlyStraight() override;

    void animateNode(ISceneNode* node, u32 timeMs) override;

    void setFlight(const core::vector3df& start, const core::vector3df& end, u32 timeMs,
                   bool loop) override;
    //! Runs list with the node on arrival when arriving within limitMs (below 1: always).
    void setImpactActions(IQSActionHandler* list, s32 limitMs) override;
    //! The manager that receives the arrival position and queues the node for deletion;
    //! null (the default) for behaviours from the document.
    void setActionSceneManager(ISceneManager* sceneManager) override
    {
        ActionSceneManager = sceneManager;
    }
    void setRemoveWhenDone(bool remove) override { RemoveWhenDone = remove; }
    void setDeleteNodeWhenDone(bool remove) override { DeleteNodeWhenDone = remove; }
    //! Camera nodes then move their target instead of their position.
    void setMoveTargetInstead(bool moveTarget) override { MoveTargetInstead = moveTarget; }
    //! The shooter (grabbed) is never hit.
    void setTestActorHits(ISceneNode* shooter, s32 damage) override;

    core::vector3df Start;
    core::vector3df End{100.f, 100.f, 100.f};
    s32 TimeForWay = 10000;
    bool Loop = true;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;

private:
    void applyPosition(ISceneNode* node, const core::vector3df& position) const;
    //! Arrival: the impact parameter, the impact actions, deletion and removal.
    void arrive(ISceneNode* node, u32 elapsedMs);
    //! Deals the damage to the first living game character (not the shooter) whose box
    //! touches the node's; true when there was one.
    bool hitsActor(ISceneNode* node) const;

    u32 StartTimeMs;
    bool Arrived = false;

    ISceneManager* ActionSceneManager = nullptr;
    bool RemoveWhenDone = false;
    bool DeleteNodeWhenDone = true;
    bool MoveTargetInstead = false;
    CQSOptionalActionList ImpactActions;
    s32 ImpactLimitMs = 0;
    bool TestActorHits = false;
    ISceneNode* Shooter = nullptr;
    s32 HitDamage = 0;
};

} // namespace scene
} // namespace irr
