/*
 * Holds the settings, default camera and gravity of a 3D scene on top of what the base scene
 * keeps, and lists them for reading and writing through describeChunks.
 */
#pragma once

#include "document/CTarnoScene.h"

//! A free 3D scene.
class CTarno3DScene : public CTarnoScene
{
public:
    explicit CTarno3DScene(irr::scene::ISceneManager* sceneManager);

    irr::s32 getType() const override { return ETST_3D; }
    bool getDefaultCameraView(irr::core::vector3df& position,
                              irr::core::vector3df& target) const override;

    // Both points start at the origin, and getDefaultCameraView hands them out even if nothing has
    // set them.
    irr::core::vector3df DefaultCameraPosition;
    irr::core::vector3df DefaultCameraTarget;
    irr::s32 Setting1 = 4;
    irr::s32 Setting2 = 256;
    irr::s32 Setting3 = 1000;
    irr::f32 Setting4 = 0.8f;
    irr::s32 Setting5 = 1;
    bool Flag1 = false;
    bool Flag2 = true;

    irr::f32 getGravity() const override { return Gravity; }
    //! Positive values pull down: the physics world and the collision response negate it.
    void setGravity(irr::f32 gravity) { Gravity = gravity; }

protected:
    void describeChunks(ITarnoFieldVisitor& visitor, bool reloading,
                        std::vector<STarnoRecordChunk>& chunks) override;

private:
    irr::f32 Gravity = 9.81f;
};
