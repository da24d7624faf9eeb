/*
 * Changes a named variable by an operand. execute looks up the variable, resolves the operand,
 * lets apply do the work and then reports the change to the control interface. The attribute
 * methods exchange the operation through a table of names, whereas visitFields passes it as a
 * plain number.
 */
#include "actions/CQSActionSetOrChangeAVariable.h"

#include "actions/CTarnoVariable.h"
#include "engine/IQSControlInterface.h"
#include "actions/IQSRecordVisitor.h"

using namespace irr;

namespace
{

// The order must match EOperation, because the position in this table is the stored number; the
// null ends the list.
const c8* const OperationNames[] = {"Set (=)",
                                    "Add (+)",
                                    "Substract (-)",
                                    "Divide (/)",
                                    "Divide integer ((int)/)",
                                    "Multiply (*)",
                                    "Multiply integer ((int)*)",
                                    nullptr};

// Both values are read before the target is written, so in the arithmetic cases a variable can be
// its own operand: 3 added to itself gives 6.
void apply(s32 operation, IQSVariable& target, IQSVariable& operand)
{
    const f32 a = target.getValueAsFloat();
    const f32 b = operand.getValueAsFloat();
    switch (operation)
    {
    case CQSActionSetOrChangeAVariable::EO_SET:
        // Hands over the operand itself and not b, so a text is not forced through a float here.
        target.setValueFrom(&operand);
        break;
    case CQSActionSetOrChangeAVariable::EO_ADD:
        target.setValueAsFloat(a + b);
        break;
    case CQSActionSetOrChangeAVariable::EO_SUBTRACT:
        target.setValueAsFloat(a - b);
        break;
    case CQSActionSetOrChangeAVariable::EO_DIVIDE:
        // A zero divisor gives 0, not infinity or NaN.
        target.setValueAsFloat(b == 0.f ? 0.f : a / b);
        break;
    case CQSActionSetOrChangeAVariable::EO_DIVIDE_INTEGER:
        // The division is done in floats and only the quotient is converted: 7 and 2 give 3.5
        // before floatToInt.
        target.setValueAsInt(b == 0.f ? 0 : CTarnoVariable::floatToInt(a / b));
        break;
    case CQSActionSetOrChangeAVariable::EO_MULTIPLY:
        target.setValueAsFloat(a * b);
        break;
    case CQSActionSetOrChangeAVariable::EO_MULTIPLY_INTEGER:
        target.setValueAsInt(CTarnoVariable::floatToInt(a * b));
        break;
    default:
        break;
    }
}

} // namespace

void CQSActionSetOrChangeAVariable::execute(scene::ISceneNode* currentNode,
                                            scene::ISceneManager* sceneManager)
{
    IQSControlInterface* control = IQSControlInterface::fromServices();
    if (!control || VariableName.empty())
        return;
    IQSVariable* target = control->getVariable(VariableName.c_str(), true);
    if (!target)
        return;
    IQSVariable* operand = Operand.resolve(*control);
    if (operand)
    {
        apply(Operation, *target, *operand);
        // Must follow apply, so that the new value is reported, and precede the drop of target.
        control->onVariableChanged(target);
        operand->drop();
    }
    target->drop();
}

void CQSActionSetOrChangeAVariable::serializeAttributes(
    io::IAttributes* out, scene::ISceneManager* sceneManager,
    io::SAttributeReadWriteOptions* options) const
{
    out->addString("VariableName", VariableName.c_str());
    // An unknown stored operation shows as the first; it is kept until an edit sets one.
    out->addEnum("Operation",
                 Operation >= EO_SET && Operation <= EO_MULTIPLY_INTEGER ? Operation : 0,
                 OperationNames);
    Operand.serializeAttributes(out);
}

void CQSActionSetOrChangeAVariable::deserializeAttributes(io::IAttributes* in,
                                                          scene::ISceneManager* sceneManager,
                                                          io::SAttributeReadWriteOptions* options)
{
    if (in->existsAttribute("VariableName"))
        VariableName = in->getAttributeAsString("VariableName");
    if (in->existsAttribute("Operation"))
    {
        const s32 operation = in->getAttributeAsEnumeration("Operation", OperationNames);
        // A name that is not in the table gives a negative index, and the old operation stays.
        if (operation >= 0)
            Operation = operation;
    }
    Operand.deserializeAttributes(in);
}

void CQSActionSetOrChangeAVariable::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitReserved();
    visitor.visitString("VariableName", VariableName);
    // No range check happens here, which is why serializeAttributes tests the number before using
    // it as an index.
    visitor.visitInt32("Operation", Operation);
    Operand.visitFields(visitor);
}
