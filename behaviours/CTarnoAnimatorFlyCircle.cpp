#include "behaviours/CTarnoAnimatorFlyCircle.h"

#include <cmath>

namespace irr
{
namespace scene
{

CTarnoAnimatorFlyCircle::CTarnoAnimatorFlyCircle(ISceneManager* sceneManager,
                                                 gui::ICursorControl* cursorControl)
    : CTarnoBehaviourBase(sceneManager, cursorControl), StartTimeMs(getEngineTime())
{
}

void CTarnoAnimatorFlyCircle::animateNode(ISceneNode* node, u32 timeMs)
{
    if (!node)
        return;
    // The plane follows the settings as they are now; they are public and may change.
    core::vector3df u;
    core::vector3df v;
    planeOf(Direction, u, v);
    const f32 angle = static_cast<f32>(timeMs - StartTimeMs) * Speed;
    node->setPosition(Center + (u * std::cos(angle) + v * std::sin(angle)) * Radius);
}

void CTarnoAnimatorFlyCircle::planeOf(core::vector3df axis, core::vector3df& u, core::vector3df& v)
{
    axis.normalize();
    // Any vector off the axis spans the plane with it; X unless the axis lies in XZ.
    const core::vector3df off =
        axis.Y != 0.f ? core::vector3df(50.f, 0.f, 0.f) : core::vector3df(0.f, 50.f, 0.f);
    v = off.crossProduct(axis).normalize();
    u = v.crossProduct(axis).normalize();
}

void CTarnoAnimatorFlyCircle::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitVector3("Center", Center);
    visitor.visitVector3("Direction", Direction);
    visitor.visitFloat32("Radius", Radius);
    visitor.visitFloat32("Speed", Speed);
}

} // namespace scene
} // namespace irr
