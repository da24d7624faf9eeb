#pragma once

#include "actions/CQSActionBase.h"
#include "actions/EQSActionTypes.h"
#include "actions/SQSActionTarget.h"

//! Points a camera at a fixed point, at a point beside itself or beside another node, at
//! once or moving the target over time.
class CQSActionSetCameraTarget
    : public CQSActionBase<CQSActionSetCameraTarget, EQSAT_SET_CAMERA_TARGET>
{
public:
    enum EMode : irr::s32
    {
        EM_FIXED = 0,
        EM_MOVE_BY = 1,
        EM_RELATIVE_TO_NODE = 2
    };
    //! Flag bit: move the target over TimeMs instead of at once.
    static constexpr irr::s32 AnimatedFlag = 1;

    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override;
    void replaceSceneNodeId(irr::s32 oldId, irr::s32 newId) override
    {
        Camera.replaceSceneNodeId(oldId, newId);
        RelativeTo.replaceSceneNodeId(oldId, newId);
    }

    irr::s32 Mode = EM_FIXED;
    SQSActionTarget Camera;
    irr::core::vector3df Vector;
    SQSActionTarget RelativeTo;
    irr::s32 Flags = 0;
    irr::s32 TimeMs = 1000;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;

private:
    irr::core::vector3df newTarget(irr::scene::ICameraSceneNode* camera,
                                   irr::scene::ISceneNode* currentNode,
                                   irr::scene::ISceneManager* sceneManager) const;
};
