#pragma once

#include "actions/CQSActionBase.h"
#include "actions/EQSActionTypes.h"
#include "actions/SQSActionTarget.h"

//! Plays a named animation range of a skinned animated mesh node, the whole mesh ("All")
//! or stops at frame 0 ("None").
class CQSActionSetSceneNodeAnimation
    : public CQSActionBase<CQSActionSetSceneNodeAnimation, EQSAT_SET_SCENE_NODE_ANIMATION>
{
public:
    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override;
    void replaceSceneNodeId(irr::s32 oldId, irr::s32 newId) override
    {
        Target.replaceSceneNodeId(oldId, newId);
    }

    SQSActionTarget Target;
    bool Loop = false;
    irr::core::stringc AnimationName = "All";

protected:
    void visitFields(IQSRecordVisitor& visitor) override;
};
