/*
 * Declares an action whose whole state is one target, resolved when the action runs.
 */
#pragma once

#include "actions/CQSActionBase.h"
#include "actions/EQSActionTypes.h"
#include "actions/SQSActionTarget.h"

//! Restarts every behaviour of the target node, in list order.
class CQSActionRestartBehaviors
    : public CQSActionBase<CQSActionRestartBehaviors, EQSAT_RESTART_BEHAVIORS>
{
public:
    // Does nothing without a current node, a scene manager or a resolved target.
    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override;
    void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
                             irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
                               irr::io::SAttributeReadWriteOptions* options) override;
    // Passes the change to Target, which holds the only node reference here.
    void replaceSceneNodeId(irr::s32 oldId, irr::s32 newId) override;

    SQSActionTarget Target;

protected:
    // Visits Target and then a reserved field.
    void visitFields(IQSRecordVisitor& visitor) override;
};
