#pragma once

#include <irrlicht.h>

class IQSControlInterface;
class IQSRecordVisitor;
class IQSVariable;

//! The second operand of the variable actions: a literal text or the name of a variable.
struct SQSVariableOperand
{
    //! How Value is meant.
    enum EValueType
    {
        EVT_VALUE = 0,
        EVT_VARIABLE = 1
    };

    explicit SQSVariableOperand(const irr::c8* defaultValue) : Value(defaultValue) {}

    irr::s32 ValueType = EVT_VALUE;
    irr::core::stringc Value;

    //! The operand with a reference for the caller: the named variable (null when there is
    //! none), or a new temporary holding the text as a string.
    IQSVariable* resolve(IQSControlInterface& control) const;

    //! Visits the value type ("ValueType", int32) and the value ("Value", string).
    void visitFields(IQSRecordVisitor& visitor);

    //! Adds "ValueType" and "Value".
    void serializeAttributes(irr::io::IAttributes* out) const;
    //! Reads "ValueType" and "Value" where present.
    void deserializeAttributes(irr::io::IAttributes* in);
};
