#pragma once

#include "nodes/CTarnoNodeBase.h"

#include <irrlicht.h>

//! The scene's viewpoint: a left-handed perspective camera with a document record, an
//! aspect ratio that can follow the screen, and a flag marking the camera a scene starts
//! with. Camera control comes from the behaviours attached to it.
class CTarnoCameraSceneNode : public CTarnoNodeBase<irr::scene::ICameraSceneNode>
{
public:
    //! The aspect ratio that stands in for an automatic one when no screen size is known.
    static constexpr irr::f32 DefaultAspect = 1.3333334f;

    CTarnoCameraSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* mgr,
                          irr::s32 id,
                          const irr::core::vector3df& position = irr::core::vector3df(0, 0, 0),
                          const irr::core::vector3df& target = irr::core::vector3df(0, 0, 100));

    //! Registers for the camera pass when this is the active camera; recomputes the view.
    void OnRegisterSceneNode() override;
    //! Sets the driver's projection and view transformations when this is the active camera.
    void render() override;
    const irr::core::aabbox3df& getBoundingBox() const override { return Box; }
    irr::scene::ESCENE_NODE_TYPE getType() const override;
    irr::scene::ISceneNode* clone(irr::scene::ISceneNode* newParent = nullptr,
                                  irr::scene::ISceneManager* newManager = nullptr) override;

    //! The engine file set's names, or the editor's: field of view in degrees, the aspect
    //! as a choice, "Active" for the start camera.
    void serializeAttributes(irr::io::IAttributes* out,
                             irr::io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(irr::io::IAttributes* in,
                               irr::io::SAttributeReadWriteOptions* options = nullptr) override;

    //! Forwards the event to the behaviours that receive events; true when one used it.
    bool OnEvent(const irr::SEvent& event) override;

    void setProjectionMatrix(const irr::core::matrix4& projection,
                             bool isOrthogonal = false) override;
    const irr::core::matrix4& getProjectionMatrix() const override;
    const irr::core::matrix4& getViewMatrix() const override;
    void setViewMatrixAffector(const irr::core::matrix4& affector) override;
    const irr::core::matrix4& getViewMatrixAffector() const override { return Affector; }
    //! Sets the target; with the binding on, the rotation turns to face it.
    void setTarget(const irr::core::vector3df& target) override;
    //! Sets the rotation; with the binding on, the target moves along the new +Z axis.
    void setRotation(const irr::core::vector3df& rotation) override;
    const irr::core::vector3df& getTarget() const override { return Target; }
    void setUpVector(const irr::core::vector3df& up) override { UpVector = up; }
    const irr::core::vector3df& getUpVector() const override { return UpVector; }
    irr::f32 getNearValue() const override { return ZNear; }
    irr::f32 getFarValue() const override { return ZFar; }
    irr::f32 getAspectRatio() const override { return Aspect; }
    irr::f32 getFOV() const override { return Fovy; }
    void setNearValue(irr::f32 zn) override;
    void setFarValue(irr::f32 zf) override;
    void setAspectRatio(irr::f32 aspect) override;
    void setFOV(irr::f32 fovy) override;
    const irr::scene::SViewFrustum* getViewFrustum() const override { return &ViewArea; }
    void setInputReceiverEnabled(bool enabled) override { InputReceiverEnabled = enabled; }
    bool isInputReceiverEnabled() const override { return InputReceiverEnabled; }
    void bindTargetAndRotation(bool bound) override { TargetAndRotationBound = bound; }
    bool getTargetAndRotationBinding() const override { return TargetAndRotationBound; }

    //! Whether the scene starts with this camera active.
    bool isStartCamera() const { return StartCamera; }
    //! Marks the camera the scene starts with.
    void setStartCamera(bool start) { StartCamera = start; }
    //! Whether the aspect ratio follows the screen size.
    bool isAutomaticAspect() const { return AutomaticAspect; }
    //! Switches the automatic aspect on (and applies it) or off (keeping the current aspect).
    void setAutomaticAspect(bool automatic);
    //! Takes the aspect from the screen size when it is automatic; for a new screen size.
    void updateAutomaticAspect();

protected:
    //! The attributes are not the plain fields (see serializeAttributes).
    void visitFields(ITarnoFieldVisitor& visitor) override;
    void onFieldsChanged(CTarnoDeserializer* reader) override;

private:
    void applyScreenAspect();
    void recalculateProjectionMatrix();
    void updateViewMatrix();
    void recalculateViewArea();
    void copyCameraFields(const CTarnoCameraSceneNode& other);

    irr::scene::SViewFrustum ViewArea;
    irr::core::matrix4 Affector;
    irr::core::vector3df Target;
    irr::core::vector3df UpVector;
    irr::f32 Fovy;
    irr::f32 Aspect;
    irr::f32 ZNear;
    irr::f32 ZFar;
    bool InputReceiverEnabled = true;
    bool TargetAndRotationBound = false;

    irr::core::aabbox3df Box;
    bool StartCamera = false;
    bool AutomaticAspect = true;
};
