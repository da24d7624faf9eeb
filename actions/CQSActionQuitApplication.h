#pragma once

#include "actions/CQSActionBase.h"
#include "actions/EQSActionTypes.h"

//! Closes the device its action list was given, which ends the player's frame loop.
class CQSActionQuitApplication
    : public CQSActionBase<CQSActionQuitApplication, EQSAT_QUIT_APPLICATION>
{
public:
    //! The device is not grabbed; it outlives every action list. May be null.
    explicit CQSActionQuitApplication(irr::IrrlichtDevice* device = nullptr) : Device(device) {}

    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;

private:
    irr::IrrlichtDevice* Device;
};
