/*
 * Evaluates a cubic spline through a list of control points and draws it as a debug aid. The
 * points and the box are kept in node coordinates, and the absolute transformation is applied to a
 * result only when world coordinates are wanted, so moving the node moves the whole path. Drawing
 * samples the curve at even parameter steps; each sample blends four neighbouring points, with
 * indices past the ends wrapped or clamped depending on whether the path is closed.
 */
#include "nodes/CTarnoPathSceneNode.h"

#include "engine/CTarnoNodeClone.h"
#include "engine/ETarnoNodeTypes.h"

#include <cmath>

using namespace irr;

namespace
{

const video::SColor DebugColor(0x00706853);
const f32 PointBoxHalfSize = 1.f;
//! Line segments drawn between two control points.
const u32 SegmentsPerSpan = 6;

} // namespace

CTarnoPathSceneNode::CTarnoPathSceneNode(scene::ISceneNode* parent, scene::ISceneManager* mgr,
                                         s32 id, const core::vector3df& position)
    : CTarnoNodeBase(parent, mgr, id, position)
{
    Points.push_back(core::vector3df(0, 0, 0));
    Points.push_back(core::vector3df(10, 5, 5));
    Points.push_back(core::vector3df(20, 0, 0));
    recalculateBoundingBox();
}

void CTarnoPathSceneNode::recalculateBoundingBox()
{
    if (Points.empty())
    {
        Box = core::aabbox3df(-1, -1, -1, 1, 1, 1);
        return;
    }
    // Starting from the first point keeps the node's origin out of the box unless the points
    // themselves enclose it.
    Box.reset(Points[0]);
    for (u32 i = 1; i < Points.size(); ++i)
        Box.addInternalPoint(Points[i]);
}

void CTarnoPathSceneNode::OnRegisterSceneNode()
{
    if (IsVisible && DebugDataVisible)
        SceneManager->registerNodeForRendering(this, scene::ESNRP_AUTOMATIC);
    ISceneNode::OnRegisterSceneNode();
}

void CTarnoPathSceneNode::render()
{
    video::IVideoDriver* driver = SceneManager->getVideoDriver();
    if (!driver || Points.empty())
        return;
    video::SMaterial material;
    material.Lighting = false;
    driver->setMaterial(material);
    // Boxes and lines are computed in world coordinates below, so the node's own matrix here would
    // apply its transformation twice.
    driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);

    const core::vector3df half(PointBoxHalfSize, PointBoxHalfSize, PointBoxHalfSize);
    for (u32 i = 0; i < Points.size(); ++i)
    {
        const core::vector3df point = getAbsolutePathPoint(static_cast<s32>(i));
        driver->draw3DBox(core::aabbox3df(point - half, point + half), DebugColor);
    }
    // A closed path also has a span from the last point back to the first.
    const u32 spans = Closed ? Points.size() : Points.size() - 1;
    // Three points on an open path give 2 spans and 12 segments, so i = 6 gives t = 0.5 and lands
    // exactly on the middle point. A single open point gives no segments, only its box.
    const u32 segments = spans * SegmentsPerSpan;
    for (u32 i = 0; i < segments; ++i)
        driver->draw3DLine(getPointOnPath(f32(i) / segments, false),
                           getPointOnPath(f32(i + 1) / segments, false), DebugColor);
}

scene::ESCENE_NODE_TYPE CTarnoPathSceneNode::getType() const
{
    return static_cast<scene::ESCENE_NODE_TYPE>(scene::ETNT_PATH);
}

scene::ISceneNode* CTarnoPathSceneNode::clone(scene::ISceneNode* newParent,
                                              scene::ISceneManager* newManager)
{
    auto* copy = new CTarnoPathSceneNode(scene::CTarnoNodeClone::parentFor(this, newParent),
                                         scene::CTarnoNodeClone::managerFor(this, newManager), ID,
                                         RelativeTranslation);
    scene::CTarnoNodeClone::copyCommon(this, copy, newManager);
    copy->Tightness = Tightness;
    copy->Closed = Closed;
    copy->Points = Points;
    // Copied, not recomputed, because a box read from a record may differ from the one the points
    // would give.
    copy->Box = Box;
    return scene::CTarnoNodeClone::handOver(copy);
}

// With three points, index -1 becomes 2 on a closed path and 0 on an open one. Adding n is needed
// because % keeps the sign of a negative index. The points must not be empty.
const core::vector3df& CTarnoPathSceneNode::pointAt(s32 i) const
{
    const s32 n = static_cast<s32>(Points.size());
    if (Closed)
        return Points[((i % n) + n) % n];
    return Points[core::clamp(i, 0, n - 1)];
}

core::vector3df CTarnoPathSceneNode::getPointOnPath(f32 t, bool local) const
{
    const u32 n = Points.size();
    if (n < 2)
        return core::vector3df(0, 0, 0);
    // On a closed path t may leave 0 to 1 and simply runs on round the loop; an open path stops at
    // its end points.
    const f32 s = Closed ? n * t : (n - 1) * core::clamp(t, 0.f, 1.f);
    // Rounding down, not towards zero, keeps f within 0 to 1 for a negative s too.
    const f32 whole = std::floor(s);
    const s32 i = static_cast<s32>(whole);
    const f32 f = s - whole;

    const core::vector3df& p0 = pointAt(i - 1);
    const core::vector3df& p1 = pointAt(i);
    const core::vector3df& p2 = pointAt(i + 1);
    const core::vector3df& p3 = pointAt(i + 2);
    // Tangents at p1 and p2, each along the chord between that point's neighbours. A tightness of
    // 0.5 gives a Catmull-Rom spline, 0 gives straight spans.
    const core::vector3df t1 = (p2 - p0) * Tightness;
    const core::vector3df t2 = (p3 - p1) * Tightness;

    const f32 f2 = f * f;
    const f32 f3 = f2 * f;
    // Hermite weights: at f = 0 only h1 is 1 and at f = 1 only h2 is, so the curve passes through
    // the control points. At f = 0.5 they are 0.5, 0.5, 0.125 and -0.125.
    const f32 h1 = 2 * f3 - 3 * f2 + 1;
    const f32 h2 = 3 * f2 - 2 * f3;
    const f32 h3 = f3 - 2 * f2 + f;
    const f32 h4 = f3 - f2;
    core::vector3df point = p1 * h1 + p2 * h2 + t1 * h3 + t2 * h4;
    if (!local)
        AbsoluteTransformation.transformVect(point);
    return point;
}

core::vector3df CTarnoPathSceneNode::getAbsolutePathPoint(s32 i) const
{
    if (i < 0 || i >= static_cast<s32>(Points.size()))
        return core::vector3df(0, 0, 0);
    core::vector3df point = Points[i];
    AbsoluteTransformation.transformVect(point);
    return point;
}

void CTarnoPathSceneNode::visitFields(ITarnoFieldVisitor& visitor)
{
    visitor.nextFieldHasOwnAttribute();
    visitor.visitBox3("box", Box);
    visitor.visitFloat32("Tightness", Tightness);
    visitor.visitBool8("IsClosedCircle", Closed);
    visitor.visitReserved();
    visitor.visitVector3List("points", Points);
}
