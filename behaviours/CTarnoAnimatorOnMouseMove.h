#pragma once

#include "behaviours/CTarnoAnimatorOnClick.h"

namespace irr
{
namespace scene
{

//! Runs one list when the cursor comes over its node and another when it leaves, checked
//! at most every 200 ms of real time. The state found at the first check never fires.
//! The inherited occlusion flag is exchanged as "NoActionWhenOccluded".
class CTarnoAnimatorOnMouseMove
    : public CTarnoBehaviourBase<CTarnoAnimatorOnMouseMove, ETBT_ON_MOUSE_MOVE,
                                 CTarnoAnimatorOnClick>
{
public:
    //! Real time between two checks, in milliseconds.
    static constexpr u32 CheckIntervalMs = 200;

    using CTarnoBehaviourBase::CTarnoBehaviourBase;

    void animateNode(ISceneNode* node, u32 timeMs) override;
    //! Never acts on events and never joins the event registry.
    bool OnEvent(const SEvent& event) override { return false; }

    CQSOptionalActionList ActionOnEnterMouse;
    CQSOptionalActionList ActionOnLeaveMouse;

protected:
    //! The list run on leaving comes first in the record; the inherited "Action" list is
    //! not part of it.
    void visitFields(IQSRecordVisitor& visitor) override;

private:
    //! The node of the last check, compared only: a new node starts checking afresh.
    ISceneNode* CheckedNode = nullptr;
    u32 LastCheckMs = 0;
    bool Checked = false;
    bool MouseOver = false;
};

} // namespace scene
} // namespace irr
