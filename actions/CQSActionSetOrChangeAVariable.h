#pragma once

#include "actions/CQSActionBase.h"
#include "actions/EQSActionTypes.h"
#include "actions/SQSVariableOperand.h"

//! Sets a variable to an operand, or changes it by one of the arithmetic operations.
class CQSActionSetOrChangeAVariable
    : public CQSActionBase<CQSActionSetOrChangeAVariable, EQSAT_SET_OR_CHANGE_A_VARIABLE>
{
public:
    //! The operations, as stored.
    enum EOperation
    {
        EO_SET = 0,
        EO_ADD = 1,
        EO_SUBTRACT = 2,
        EO_DIVIDE = 3,
        EO_DIVIDE_INTEGER = 4,
        EO_MULTIPLY = 5,
        EO_MULTIPLY_INTEGER = 6
    };

    //! Applies the operation to the named variable (created when missing) and notifies the
    //! player, which writes special variables back.
    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override;

    void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
                             irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
                               irr::io::SAttributeReadWriteOptions* options) override;

    irr::core::stringc VariableName;
    irr::s32 Operation = EO_SET;
    SQSVariableOperand Operand{"0"};

protected:
    //! Reserved, name, operation, operand.
    void visitFields(IQSRecordVisitor& visitor) override;
};
