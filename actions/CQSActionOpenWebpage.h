#pragma once

#include "actions/CQSActionBase.h"
#include "actions/EQSActionTypes.h"

//! Asks the player to open its URL in the desktop's browser (the target frame name is
//! kept for the record only).
class CQSActionOpenWebpage : public CQSActionBase<CQSActionOpenWebpage, EQSAT_OPEN_WEBPAGE>
{
public:
    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override;
    void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
                             irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
                               irr::io::SAttributeReadWriteOptions* options) override;

    irr::core::stringc Url = "http://";
    irr::core::stringc Target = "_blank";

protected:
    void visitFields(IQSRecordVisitor& visitor) override;
};
