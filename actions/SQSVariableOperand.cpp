/*
 * Turns a stored operand into a variable the caller can read, and carries its two fields through
 * records and attributes. Whichever way resolve gets its result, the caller drops it when it is
 * not null.
 */
#include "actions/SQSVariableOperand.h"

#include "actions/CTarnoVariable.h"
#include "engine/IQSControlInterface.h"
#include "actions/IQSRecordVisitor.h"

using namespace irr;

namespace
{

const c8* const ValueTypeNames[] = {"Value", "Variable", nullptr};

} // namespace

IQSVariable* SQSVariableOperand::resolve(IQSControlInterface& control) const
{
    if (ValueType == EVT_VARIABLE)
        return control.getVariable(Value.c_str(), false);
    // The creation reference passes to the caller, whose drop frees the temporary.
    IQSVariable* literal = new CTarnoVariable();
    literal->setValueAsString(Value.c_str());
    return literal;
}

void SQSVariableOperand::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitInt32("ValueType", ValueType);
    visitor.visitString("Value", Value);
}

void SQSVariableOperand::serializeAttributes(io::IAttributes* out) const
{
    // Types other than 1 are resolved as literal text, so they are written as "Value".
    out->addEnum("ValueType", ValueType == EVT_VARIABLE ? EVT_VARIABLE : EVT_VALUE, ValueTypeNames);
    out->addString("Value", Value.c_str());
}

void SQSVariableOperand::deserializeAttributes(io::IAttributes* in)
{
    if (in->existsAttribute("ValueType"))
    {
        // Text that matches neither name gives -1 and leaves the type unchanged.
        const s32 type = in->getAttributeAsEnumeration("ValueType", ValueTypeNames);
        if (type >= 0)
            ValueType = type;
    }
    if (in->existsAttribute("Value"))
        Value = in->getAttributeAsString("Value");
}
