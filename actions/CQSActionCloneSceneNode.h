#pragma once

#include "actions/CQSActionBase.h"
#include "actions/CQSOptionalActionList.h"
#include "actions/EQSActionTypes.h"
#include "actions/SQSActionTarget.h"

//! Clones the target node beside itself, visible, with fresh ids, and runs its own action
//! list on the clone.
class CQSActionCloneSceneNode
    : public CQSActionBase<CQSActionCloneSceneNode, EQSAT_CLONE_SCENE_NODE>
{
public:
    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override;
    //! The list run on the clone keeps its ids: it names nodes of the scene as it is.
    void replaceSceneNodeId(irr::s32 oldId, irr::s32 newId) override
    {
        Target.replaceSceneNodeId(oldId, newId);
    }

    SQSActionTarget Target;
    CQSOptionalActionList CloneActions;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;
};
