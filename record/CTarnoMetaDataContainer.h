#pragma once

#include "record/ITarnoMetaDataContainer.h"

//! Metadata carried by the mesh-like nodes; each entry held with one reference.
class CTarnoMetaDataContainer : public ITarnoMetaDataContainer
{
public:
    CTarnoMetaDataContainer() = default;
    CTarnoMetaDataContainer(const CTarnoMetaDataContainer&) = delete;
    CTarnoMetaDataContainer& operator=(const CTarnoMetaDataContainer&) = delete;
    ~CTarnoMetaDataContainer() override;

    //! Number of entries.
    irr::u32 getEntryCount() const override;
    //! The entry at index, or null when out of range.
    ITarnoMetaDataEntry* getEntry(irr::u32 index) const override;
    //! Grabs and appends the entry; null is ignored.
    void addEntry(ITarnoMetaDataEntry* entry) override;
    //! Drops and removes the entry when present.
    void removeEntry(ITarnoMetaDataEntry* entry) override;
    //! A room mesh entry for type 0, else null. The caller owns the reference.
    ITarnoMetaDataEntry* createEntry(irr::s32 type) const override;
    //! Writes a metadata chunk (tag 31) when there are entries.
    void writeMetaData(CTarnoSerializer& writer) const override;
    //! Reads the body of a metadata chunk (tag 31, header just read) up to chunkEnd.
    void readMetaData(CTarnoDeserializer& reader, long chunkEnd) override;
    //! Replaces the entries with those of other; the entries are shared, not copied.
    void copyFrom(const ITarnoMetaDataContainer& other) override;

private:
    void readEntry(CTarnoDeserializer& reader);
    void removeAllEntries();

    irr::core::array<ITarnoMetaDataEntry*> Entries;
};
