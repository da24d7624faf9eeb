#pragma once

#include "actions/CQSActionBase.h"
#include "actions/EQSActionTypes.h"

//! Asks the player to read the scene of the stored name again from the document.
class CQSActionReloadScene : public CQSActionBase<CQSActionReloadScene, EQSAT_RELOAD_SCENE>
{
public:
    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override;
    void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
                             irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
                               irr::io::SAttributeReadWriteOptions* options) override;

    irr::core::stringc Scene;

protected:
    //! Unlike the switch action, the reserved field comes first.
    void visitFields(IQSRecordVisitor& visitor) override;
};
