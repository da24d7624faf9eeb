/*
 * Compares a named variable with an operand and runs one of two optional action lists. Execution
 * fetches both values, reduces them to a yes or no and releases them before a list runs. The same
 * fields go through attributes by name or through the record visitor in a fixed order, where a
 * flag tells whether the second list is present.
 */
#include "actions/CQSActionIf.h"

#include "engine/IQSControlInterface.h"
#include "actions/IQSVariable.h"
#include "actions/IQSRecordVisitor.h"

#include <cmath>
#include <cstring>

using namespace irr;

namespace
{

// Indexed by EComparison, so the order has to match the enum; the null ends the list for Irrlicht.
const c8* const ComparisonNames[] = {"Is equal to (=)", "Is not equal to (<>)",
                                     "Is bigger than (>)", "Is smaller than (<)", nullptr};

// Bit 0 of the stored flags: an "Else" list follows the "Action" list.
const s32 HasElseFlag = 1;

} // namespace

bool CQSActionIf::compare(s32 comparison, IQSVariable& variable, IQSVariable& operand)
{
    switch (comparison)
    {
    case EC_EQUAL:
    case EC_NOT_EQUAL:
    {
        bool equal;
        // Text is compared exactly, case included, when both sides are strings; otherwise both are
        // read as floats. 0.5 and 0.5000005 then count as equal, 2 and 2.1 do not. From 16 up
        // neighbouring floats lie further apart than the tolerance, so they must be identical.
        if (variable.isString() && operand.isString())
            equal = std::strcmp(variable.getValueAsString(), operand.getValueAsString()) == 0;
        else
            equal = std::fabs(variable.getValueAsFloat() - operand.getValueAsFloat()) <= 0.000001f;
        return comparison == EC_EQUAL ? equal : !equal;
    }
    case EC_BIGGER:
        return variable.getValueAsFloat() > operand.getValueAsFloat();
    case EC_SMALLER:
        return variable.getValueAsFloat() < operand.getValueAsFloat();
    // An unknown stored comparison does not hold, so execute runs the Else list.
    default:
        return false;
    }
}

void CQSActionIf::execute(scene::ISceneNode* currentNode, scene::ISceneManager* sceneManager)
{
    IQSControlInterface* control = IQSControlInterface::fromServices();
    if (!control || VariableName.empty())
        return;
    IQSVariable* variable = control->getVariable(VariableName.c_str(), true);
    if (!variable)
        return;
    IQSVariable* operand = Operand.resolve(*control);
    if (!operand)
    {
        // The variable was already fetched with a reference, which has to be released on this path
        // too.
        variable->drop();
        return;
    }
    // The result is taken first because neither value may be touched after its drop.
    const bool holds = compare(Comparison, *variable, *operand);
    variable->drop();
    operand->drop();
    (holds ? Then : Else).run(currentNode, sceneManager);
}

void CQSActionIf::serializeAttributes(io::IAttributes* out, scene::ISceneManager* sceneManager,
                                      io::SAttributeReadWriteOptions* options) const
{
    out->addString("VariableName", VariableName.c_str());
    // The number picks an entry of ComparisonNames, so a value outside 0 to 3, such as 7, is
    // written as entry 0.
    out->addEnum("If", Comparison >= EC_EQUAL && Comparison <= EC_SMALLER ? Comparison : 0,
                 ComparisonNames);
    Operand.serializeAttributes(out);
    Then.serializeAttribute(out, "Action");
    Else.serializeAttribute(out, "Else");
}

void CQSActionIf::deserializeAttributes(io::IAttributes* in, scene::ISceneManager* sceneManager,
                                        io::SAttributeReadWriteOptions* options)
{
    if (in->existsAttribute("VariableName"))
        VariableName = in->getAttributeAsString("VariableName");
    if (in->existsAttribute("If"))
    {
        // Irrlicht returns -1 for a text that is not in the list; the current comparison then
        // stays.
        const s32 comparison = in->getAttributeAsEnumeration("If", ComparisonNames);
        if (comparison >= 0)
            Comparison = comparison;
    }
    Operand.deserializeAttributes(in);
    Then.deserializeAttribute(in, "Action");
    Else.deserializeAttribute(in, "Else");
}

void CQSActionIf::visitFields(IQSRecordVisitor& visitor)
{
    // A writing visitor stores this preset value; a reading one replaces it with the stored flags,
    // which then decide about the Else list.
    s32 flags = HasElseFlag;
    visitor.visitInt32("Flags", flags);
    visitor.visitString("VariableName", VariableName);
    visitor.visitInt32("If", Comparison);
    Operand.visitFields(visitor);
    visitor.visitActionList("Action", Then);
    if (flags & HasElseFlag)
        visitor.visitActionList("Else", Else);
    else
        Else.set(nullptr);
}
