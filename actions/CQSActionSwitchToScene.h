/*
 * Holds a scene name and asks the control interface to switch to it when executed.
 */
#pragma once

#include "actions/CQSActionBase.h"
#include "actions/EQSActionTypes.h"

//! Asks the player to show the scene of the stored name.
class CQSActionSwitchToScene : public CQSActionBase<CQSActionSwitchToScene, EQSAT_SWITCH_TO_SCENE>
{
public:
    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override;
    void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
                             irr::io::SAttributeReadWriteOptions* options) const override;
    // Changes the name only if the attribute is present.
    void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
                               irr::io::SAttributeReadWriteOptions* options) override;

    // Empty until it is set; execute passes it on without testing for that.
    irr::core::stringc Scene;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;
};
