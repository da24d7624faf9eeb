#pragma once

#include <irrlicht.h>

class CTarnoDeserializer;
class CTarnoSerializer;

//! Entry types a metadata container can create.
enum ETarnoMetaDataEntryType : irr::s32
{
    ETMDE_ROOM_MESH = 0
};

//! One typed entry of a metadata container.
class ITarnoMetaDataEntry : public irr::IReferenceCounted
{
public:
    //! The entry type.
    virtual irr::s32 getType() const = 0;
    //! Writes the entry body (after the type).
    virtual void writeBody(CTarnoSerializer& writer) const = 0;
    //! Reads the entry body (after the type).
    virtual void readBody(CTarnoDeserializer& reader) = 0;
    //! A deep copy. The caller owns the reference.
    virtual ITarnoMetaDataEntry* clone() const = 0;
};
