#pragma once

#include "actions/CQSActionBase.h"
#include "actions/EQSActionTypes.h"
#include "actions/SQSActionTarget.h"

//! Puts the target node into the scene manager's deletion queue, so it is removed after
//! the delay at the end of a drawn frame, never while an action list runs.
class CQSActionDeleteSceneNode
    : public CQSActionBase<CQSActionDeleteSceneNode, EQSAT_DELETE_SCENE_NODE>
{
public:
    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override;
    void replaceSceneNodeId(irr::s32 oldId, irr::s32 newId) override
    {
        Target.replaceSceneNodeId(oldId, newId);
    }

    SQSActionTarget Target;
    irr::s32 DelayMs = 0;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;
};
