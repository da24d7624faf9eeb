#pragma once

#include "behaviours/CTarnoBehaviourBase.h"
#include "engine/ITarnoRotationTarget.h"

namespace irr
{
namespace scene
{

//! Turns its node by a constant rotation, or, in target mode, from a start rotation to a
//! target rotation by a given engine time and then leaves the node.
class CTarnoAnimatorRotation : public CTarnoBehaviourBase<CTarnoAnimatorRotation, ETBT_ROTATION>,
                               public ITarnoRotationTarget
{
public:
    CTarnoAnimatorRotation(ISceneManager* sceneManager, gui::ICursorControl* cursorControl);

    void animateNode(ISceneNode* node, u32 timeMs) override;

    void setRotationTarget(const core::vector3df& targetRotation,
                           const core::vector3df& startRotation, u32 endTimeMs) override;

    //! Degrees per 10 ms about X, Y and Z; the target rotation in target mode.
    core::vector3df Rotation{0.3f, 0.f, 0.f};

protected:
    void visitFields(IQSRecordVisitor& visitor) override;

private:
    void animateToTarget(ISceneNode* node, u32 timeMs);

    u32 LastTimeMs;
    bool TargetMode = false;
    core::vector3df StartRotation;
    u32 EndTimeMs = 0;
};

} // namespace scene
} // namespace irr
