#pragma once

#include "actions/IQSVariable.h"

//! The one variable class. Only the value of the current type is meaningful; the others keep
//! what they last held.
class CTarnoVariable : public IQSVariable
{
public:
    //! Value types as they are numbered.
    enum EType
    {
        ET_STRING = 0,
        ET_INT = 1,
        ET_FLOAT = 2
    };

    //! A variable of that name holding the integer 0.
    explicit CTarnoVariable(const irr::c8* name = nullptr);

    const irr::c8* getName() const override { return Name.c_str(); }
    const irr::core::stringc& getNameString() const override { return Name; }
    bool isString() const override { return Type == ET_STRING; }
    bool isInt() const override { return Type == ET_INT; }
    bool isFloat() const override { return Type == ET_FLOAT; }
    void setValueFrom(IQSVariable* other) override;
    const irr::c8* getValueAsString() override;
    irr::s32 getValueAsInt() const override;
    irr::f32 getValueAsFloat() const override;
    void setValueAsString(const irr::c8* value) override;
    void setValueAsInt(irr::s32 value) override;
    void setValueAsFloat(irr::f32 value) override;
    void setName(const irr::c8* name) override { Name = name ? name : ""; }

    //! C atoi, without its undefined overflow: leading blanks and a sign, digits, saturated.
    static irr::s32 textToInt(const irr::c8* text);
    //! The engine's fast_atof, which takes no leading "+".
    static irr::f32 textToFloat(const irr::c8* text);
    //! A float truncated toward zero, saturated to the s32 range; NaN gives 0.
    static irr::s32 floatToInt(irr::f32 value);

private:
    irr::core::stringc Name;
    EType Type = ET_INT;
    irr::core::stringc StringValue;
    irr::s32 IntValue = 0;
    irr::f32 FloatValue = 0.f;
};
