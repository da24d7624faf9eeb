#pragma once

#include "actions/CQSActionBase.h"
#include "actions/EQSActionTypes.h"

//! Runs its code in the player's script engine (source name "script"); the current node is
//! not made available to the code.
class CQSActionExecuteJavaScript
    : public CQSActionBase<CQSActionExecuteJavaScript, EQSAT_EXECUTE_JAVASCRIPT>
{
public:
    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override;
    void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
                             irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
                               irr::io::SAttributeReadWriteOptions* options) override;

    irr::core::stringc Code;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;
};
