/*
 * Declares the scale action, whose public fields are both its stored record and its settings:
 * visitFields() goes over them for reading and writing, and execute() uses them.
 */
#pragma once

#include "actions/CQSActionBase.h"
#include "actions/EQSActionTypes.h"
#include "actions/SQSActionTarget.h"

//! Sets the target node's scale, or multiplies it component by component.
class CQSActionChangeSceneNodeScale
    : public CQSActionBase<CQSActionChangeSceneNodeScale, EQSAT_CHANGE_SCENE_NODE_SCALE>
{
public:
    // These numbers are what records store and also index ModeNames, so both must change together.
    enum EMode : irr::s32
    {
        EM_SET = 0,
        EM_SCALE_BY = 1
    };

    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override;
    void replaceSceneNodeId(irr::s32 oldId, irr::s32 newId) override
    {
        Target.replaceSceneNodeId(oldId, newId);
    }

    irr::s32 Mode = EM_SET;
    SQSActionTarget Target;
    irr::core::vector3df Vector;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;
};
