#pragma once

#include <irrlicht.h>

class CTarnoDeserializer;
class CTarnoSerializer;
class ITarnoMetaDataEntry;

//! An ordered list of typed metadata entries that travels with a mesh-like node.
class ITarnoMetaDataContainer
{
public:
    virtual ~ITarnoMetaDataContainer() = default;

    //! Number of entries.
    virtual irr::u32 getEntryCount() const = 0;
    //! The entry at index, or null when out of range.
    virtual ITarnoMetaDataEntry* getEntry(irr::u32 index) const = 0;
    //! Grabs and appends the entry; null is ignored.
    virtual void addEntry(ITarnoMetaDataEntry* entry) = 0;
    //! Drops and removes the entry when present.
    virtual void removeEntry(ITarnoMetaDataEntry* entry) = 0;
    //! A new entry of the type, or null for an unknown type. The caller owns the reference.
    virtual ITarnoMetaDataEntry* createEntry(irr::s32 type) const = 0;
    //! Writes a metadata chunk (tag 31) when there are entries.
    virtual void writeMetaData(CTarnoSerializer& writer) const = 0;
    //! Reads the body of a metadata chunk (tag 31, header just read) up to chunkEnd.
    virtual void readMetaData(CTarnoDeserializer& reader, long chunkEnd) = 0;
    //! Replaces the entries with those of other; the entries are shared, not copied.
    virtual void copyFrom(const ITarnoMetaDataContainer& other) = 0;
};
