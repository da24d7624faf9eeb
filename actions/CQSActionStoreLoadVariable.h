#pragma once

#include "actions/CQSActionBase.h"
#include "actions/EQSActionTypes.h"

//! Saves a variable in the per-user settings store, or loads it from there.
class CQSActionStoreLoadVariable
    : public CQSActionBase<CQSActionStoreLoadVariable, EQSAT_STORE_LOAD_VARIABLE>
{
public:
    //! Loading creates the variable when missing; saving an unknown variable does nothing.
    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override;

    void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
                             irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
                               irr::io::SAttributeReadWriteOptions* options) override;

    irr::core::stringc VariableName;
    bool Load = true;

protected:
    //! Reserved, name, load flag.
    void visitFields(IQSRecordVisitor& visitor) override;
};
