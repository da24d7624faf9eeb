#pragma once

#include "actions/CQSOptionalActionList.h"
#include "behaviours/CTarnoBehaviourBase.h"

namespace irr
{
namespace scene
{

//! Moves its node along a straight line from start to end over a time, counted from its
//! creation; looping starts again at the start, otherwise the node stays at the end.
//! Actions that move nodes or fly bullets set the code-only settings: what happens at the
//! end (impact actions, deletion, removal) and whether a camera's target moves instead.
class CTarnoAnimatorFlyStraight
    : public CTarnoBehaviourBase<CTarnoAnimatorFlyStraight, ETBT_FLY_STRAIGHT>
{
public:
    //! The scene parameter that receives the node's position when it arrives.
    static const c8* const ImpactPositionParameter;

    CTarnoAnimatorFlyStraight(ISceneManager* sceneManager, gui::ICursorControl* cursorControl);

    void animateNode(ISceneNode* node, u32 timeMs) override;

    //! Runs list with the node on arrival when arriving within limitMs (below 1: always).
    void setImpactActions(IQSActionHandler* list, s32 limitMs);
    //! The manager that receives the arrival position and queues the node for deletion;
    //! null (the default) for behaviours from the document.
    void setActionSceneManager(ISceneManager* sceneManager) { ActionSceneManager = sceneManager; }
    void setRemoveWhenDone(bool remove) { RemoveWhenDone = remove; }
    void setDeleteNodeWhenDone(bool remove) { DeleteNodeWhenDone = remove; }
    //! Camera nodes then move their target instead of their position.
    void setMoveTargetInstead(bool moveTarget) { MoveTargetInstead = moveTarget; }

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

    u32 StartTimeMs;
    bool Arrived = false;

    ISceneManager* ActionSceneManager = nullptr;
    bool RemoveWhenDone = false;
    bool DeleteNodeWhenDone = true;
    bool MoveTargetInstead = false;
    CQSOptionalActionList ImpactActions;
    s32 ImpactLimitMs = 0;
};

} // namespace scene
} // namespace irr
