#pragma once

#include "behaviours/CTarnoBehaviourBase.h"

namespace irr
{
namespace scene
{

//! Moves its node around a circle at a constant angular speed, counted from its creation.
class CTarnoAnimatorFlyCircle : public CTarnoBehaviourBase<CTarnoAnimatorFlyCircle, ETBT_FLY_CIRCLE>
{
public:
    CTarnoAnimatorFlyCircle(ISceneManager* sceneManager, gui::ICursorControl* cursorControl);

    void animateNode(ISceneNode* node, u32 timeMs) override;

    core::vector3df Center;
    //! The circle's axis; a zero axis keeps the node at the centre.
    core::vector3df Direction{0.f, 1.f, 0.f};
    f32 Radius = 10.f;
    //! Radians per millisecond.
    f32 Speed = 0.001f;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;

private:
    //! The two unit vectors spanning the plane of a circle about axis; zero for a zero axis.
    static void planeOf(core::vector3df axis, core::vector3df& u, core::vector3df& v);

    u32 StartTimeMs;
};

} // namespace scene
} // namespace irr
