#pragma once

#include "actions/CQSActionBase.h"
#include "actions/EQSActionTypes.h"

//! Makes a camera of the scene the active one after the current frame.
class CQSActionSetActiveCamera
    : public CQSActionBase<CQSActionSetActiveCamera, EQSAT_SET_ACTIVE_CAMERA>
{
public:
    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override;
    void replaceSceneNodeId(irr::s32 oldId, irr::s32 newId) override
    {
        if (CameraId == oldId)
            CameraId = newId;
    }

    irr::s32 CameraId = -1;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;
};
