#pragma once

#include "actions/CQSOptionalActionList.h"
#include "behaviours/CTarnoBehaviourBase.h"

namespace irr
{
namespace scene
{

//! Runs its list each time more than the interval of real time has passed, counted from
//! its creation, so it keeps running while engine time is stopped.
class CTarnoAnimatorTimer : public CTarnoBehaviourBase<CTarnoAnimatorTimer, ETBT_TIMER>
{
public:
    CTarnoAnimatorTimer(ISceneManager* sceneManager, gui::ICursorControl* cursorControl);

    void animateNode(ISceneNode* node, u32 timeMs) override;

    s32 IntervalMS = 5000;
    CQSOptionalActionList Action;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;

private:
    u32 LastRunMs;
};

} // namespace scene
} // namespace irr
