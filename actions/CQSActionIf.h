#pragma once

#include "actions/CQSActionBase.h"
#include "actions/CQSOptionalActionList.h"
#include "actions/EQSActionTypes.h"
#include "actions/SQSVariableOperand.h"

//! Compares a variable with an operand and runs one of two action lists.
class CQSActionIf : public CQSActionBase<CQSActionIf, EQSAT_IF>
{
public:
    //! The comparisons, as stored.
    enum EComparison
    {
        EC_EQUAL = 0,
        EC_NOT_EQUAL = 1,
        EC_BIGGER = 2,
        EC_SMALLER = 3
    };

    //! Runs "Action" when the comparison holds, else "Else"; neither when the operand
    //! variable does not exist. The compared variable is created when missing.
    void execute(irr::scene::ISceneNode* currentNode,
                 irr::scene::ISceneManager* sceneManager) override;

    void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
                             irr::io::SAttributeReadWriteOptions* options) const override;
    void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
                               irr::io::SAttributeReadWriteOptions* options) override;

    //! Whether the comparison holds between the two values.
    static bool compare(irr::s32 comparison, IQSVariable& variable, IQSVariable& operand);

    irr::core::stringc VariableName;
    irr::s32 Comparison = EC_EQUAL;
    SQSVariableOperand Operand{"1"};
    CQSOptionalActionList Then;
    CQSOptionalActionList Else;

protected:
    //! Flags, name, comparison, operand, "Action" list, then the "Else" list when the flags
    //! say it is stored (always when writing).
    void visitFields(IQSRecordVisitor& visitor) override;
};
