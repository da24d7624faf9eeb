#pragma once

#include <irrlicht.h>

//! A named value shared by actions, conditions, overlay texts and scripts: a string, an
//! integer or a float, readable as any of the three.
class IQSVariable : public irr::IReferenceCounted
{
public:
    //! The name's characters.
    virtual const irr::c8* getName() const = 0;
    //! The name as engine string, for comparisons.
    virtual const irr::core::stringc& getNameString() const = 0;
    //! True when the value is a string.
    virtual bool isString() const = 0;
    //! True when the value is an integer.
    virtual bool isInt() const = 0;
    //! True when the value is a float.
    virtual bool isFloat() const = 0;
    //! Copies type and all values from other; null does nothing.
    virtual void setValueFrom(IQSVariable* other) = 0;
    //! The value as text; valid until the next call on this variable.
    virtual const irr::c8* getValueAsString() = 0;
    //! The value as integer.
    virtual irr::s32 getValueAsInt() const = 0;
    //! The value as float.
    virtual irr::f32 getValueAsFloat() const = 0;
    //! Makes the variable a string; null counts as empty.
    virtual void setValueAsString(const irr::c8* value) = 0;
    //! Makes the variable an integer.
    virtual void setValueAsInt(irr::s32 value) = 0;
    //! Makes the variable a float.
    virtual void setValueAsFloat(irr::f32 value) = 0;
    //! Renames the variable; null counts as empty.
    virtual void setName(const irr::c8* name) = 0;
};
