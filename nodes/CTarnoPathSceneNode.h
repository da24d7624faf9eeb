#pragma once

#include "nodes/CTarnoNodeBase.h"

#include <irrlicht.h>

//! A spline through control points that movement behaviours follow. Drawn only as a debug
//! aid while its debug data is shown.
class CTarnoPathSceneNode : public CTarnoNodeBase<irr::scene::ISceneNode>
{
public:
    CTarnoPathSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* mgr, irr::s32 id,
                        const irr::core::vector3df& position);

    //! Registers for automatic placement, only while debug data is shown.
    void OnRegisterSceneNode() override;
    //! Draws a small box at each point and the spline between them.
    void render() override;
    const irr::core::aabbox3df& getBoundingBox() const override { return Box; }
    irr::scene::ESCENE_NODE_TYPE getType() const override;
    irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = nullptr,
                                  irr::scene::ISceneManager* newManager = nullptr) override;

    //! The spline's point at parameter t: 0 is the first control point, 1 the last (or,
    //! on a closed path, the first again). In node coordinates when local is true, else in
    //! world coordinates.
    irr::core::vector3df getPointOnPath(irr::f32 t, bool local) const;
    //! Control point i in world coordinates; (0, 0, 0) when i is out of range.
    irr::core::vector3df getAbsolutePathPoint(irr::s32 i) const;
    //! The control points in node coordinates.
    const irr::core::array<irr::core::vector3df>& getPoints() const { return Points; }
    irr::f32 getTightness() const { return Tightness; }
    bool isClosed() const { return Closed; }

protected:
    //! The stored box is kept as it is; only "Tightness" and "IsClosedCircle" are named
    //! properties.
    void visitFields(ITarnoFieldVisitor& visitor) override;

private:
    //! The box of all points, or the unit box without points.
    void recalculateBoundingBox();
    //! Index i into the points: wrapped on a closed path, clamped on an open one.
    const irr::core::vector3df& pointAt(irr::s32 i) const;

    irr::core::array<irr::core::vector3df> Points;
    irr::core::aabbox3df Box;
    irr::f32 Tightness = 0.5f;
    bool Closed = false;
};
