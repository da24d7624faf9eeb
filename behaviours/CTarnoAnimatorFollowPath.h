#pragma once

#include "actions/CQSOptionalActionList.h"
#include "behaviours/CTarnoBehaviourBase.h"

class CTarnoPathSceneNode;

namespace irr
{
namespace scene
{

//! Moves its node along a path node, the whole path in a given time, and at the end starts
//! again, stops, switches to a camera or runs its list.
class CTarnoAnimatorFollowPath
    : public CTarnoBehaviourBase<CTarnoAnimatorFollowPath, ETBT_FOLLOW_PATH>
{
public:
    enum EWhenEndReached : s32
    {
        EWER_START_AGAIN = 0,
        EWER_STOP,
        EWER_SWITCH_TO_CAMERA,
        EWER_START_AGAIN_AND_DO_ACTION,
        EWER_STOP_AND_DO_ACTION
    };
    static const c8* const WhenEndReachedNames[];

    CTarnoAnimatorFollowPath(ISceneManager* sceneManager, gui::ICursorControl* cursorControl);
    ~CTarnoAnimatorFollowPath() override;

    void animateNode(ISceneNode* node, u32 timeMs) override;

    //! Exchanges OnlyMoveWhenCameraActive only when the node is a camera.
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = 0) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = 0) override;

    s32 TimeNeeded = 5000;
    bool LookIntoMovementDirection = false;
    core::stringc PathToFollow;
    bool OnlyMoveWhenCameraActive = true;
    core::vector3df AdditionalRotation;
    s32 WhenEndReached = EWER_START_AGAIN;
    core::stringc Camera;
    s32 TimeDisplacement = 0;
    CQSOptionalActionList Action;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;

private:
    //! Finds the path node by name, once; false without one.
    bool resolvePath();
    //! Holds a camera at the path's start while it is not active; false then.
    bool followsActiveCamera(ISceneNode* node, u32 timeMs);
    //! The path parameter after the end-reached mode; runs the list or switches camera.
    f32 applyEndReached(ISceneNode* node, f32 phase);
    void switchCamera();
    void lookAlongPath(ISceneNode* node, const core::vector3df& position, f32 phase) const;

    ISceneNode* BoundNode = nullptr;
    bool BoundIsCamera = false;
    CTarnoPathSceneNode* Path = nullptr;
    bool PathResolved = false;
    u32 StartTimeMs = 0;
    bool WasInactive = false;
    bool SwitchedCamera = false;
    bool StopActionDone = false;
    f32 LastActionCycle = 0.f;
};

} // namespace scene
} // namespace irr
