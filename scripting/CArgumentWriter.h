#pragma once

#include <irrlicht.h>

namespace irr
{

//! Puts a native call's arguments, in order, into an attribute list of unnamed attributes.
//! Given a list to refill, it sets the values of its attributes while their types match and
//! starts a new list (with what was put so far) at the first that does not, so that a native
//! called again with the same kinds of arguments costs no allocation.
class CArgumentWriter
{
public:
    //! reuse may be null; it must then hold exactly as many attributes as will be put.
    CArgumentWriter(IrrlichtDevice* device, io::IAttributes* reuse);

    void putInt(s32 value);
    void putFloat(f32 value);
    void putBool(bool value);
    void putString(const c8* value);
    void putVector(const core::vector3df& value);
    void putPointer(void* value);

    //! The filled list: the reused one or a new one, with one reference for the caller.
    io::IAttributes* finish();

private:
    //! Whether the next attribute of the reused list has that type; otherwise the list
    //! becomes a new one holding the attributes put before.
    bool reuses(io::E_ATTRIBUTE_TYPE type);

    IrrlichtDevice* Device;
    io::IAttributes* List;
    bool Reusing;
    u32 Index = 0;
};

} // namespace irr
