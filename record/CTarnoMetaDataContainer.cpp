/*
 * Keeps a list of reference-counted metadata entries and stores them as nested chunks. Each entry
 * chunk starts with its type number, which on reading selects the class to create before the entry
 * reads its own body. The list owns one reference for each time an entry is held, so adding grabs,
 * while removal, clearing and destruction drop.
 */
#include "record/CTarnoMetaDataContainer.h"

#include "record/CTarnoDeserializer.h"
#include "record/CTarnoMetaDataEntryRoomMesh.h"
#include "record/CTarnoSerializer.h"
#include "record/ETarnoChunkTag.h"

using namespace irr;

CTarnoMetaDataContainer::~CTarnoMetaDataContainer()
{
    removeAllEntries();
}

u32 CTarnoMetaDataContainer::getEntryCount() const
{
    return Entries.size();
}

ITarnoMetaDataEntry* CTarnoMetaDataContainer::getEntry(u32 index) const
{
    return index < Entries.size() ? Entries[index] : nullptr;
}

void CTarnoMetaDataContainer::addEntry(ITarnoMetaDataEntry* entry)
{
    if (!entry)
        return;
    entry->grab();
    Entries.push_back(entry);
}

void CTarnoMetaDataContainer::removeEntry(ITarnoMetaDataEntry* entry)
{
    // Finds one occurrence only; an entry added twice stays in the list once more, with its other
    // reference.
    const s32 index = Entries.linear_search(entry);
    if (index < 0)
        return;
    Entries.erase(index);
    entry->drop();
}

ITarnoMetaDataEntry* CTarnoMetaDataContainer::createEntry(s32 type) const
{
    return type == ETMDE_ROOM_MESH ? new CTarnoMetaDataEntryRoomMesh() : nullptr;
}

void CTarnoMetaDataContainer::writeMetaData(CTarnoSerializer& writer) const
{
    if (Entries.empty())
        return;
    writer.beginChunk(TAG_METADATA);
    for (u32 i = 0; i < Entries.size(); ++i)
    {
        writer.beginChunk(TAG_METADATA_ENTRY);
        writer.writeInt32(Entries[i]->getType());
        Entries[i]->writeBody(writer);
        writer.endChunk();
    }
    writer.endChunk();
}

void CTarnoMetaDataContainer::readMetaData(CTarnoDeserializer& reader, long chunkEnd)
{
    // Entries read here are appended; those already in the list remain.
    reader.readNestedChunks(chunkEnd,
                            [&](u16 tag)
                            {
                                if (tag == TAG_METADATA_ENTRY)
                                    readEntry(reader);
                            });
}

void CTarnoMetaDataContainer::readEntry(CTarnoDeserializer& reader)
{
    ITarnoMetaDataEntry* entry = createEntry(reader.readInt32());
    // A type that createEntry does not know adds nothing, and the body stays unread.
    if (!entry)
        return;
    entry->readBody(reader);
    addEntry(entry);
    // Releases the reference from creation; addEntry has taken the list's own.
    entry->drop();
}

void CTarnoMetaDataContainer::copyFrom(const ITarnoMetaDataContainer& other)
{
    // Without this test, copying from itself would clear the list before it is read.
    if (&other == this)
        return;
    removeAllEntries();
    for (u32 i = 0; i < other.getEntryCount(); ++i)
        addEntry(other.getEntry(i));
}

void CTarnoMetaDataContainer::removeAllEntries()
{
    for (u32 i = 0; i < Entries.size(); ++i)
        Entries[i]->drop();
    Entries.clear();
}
