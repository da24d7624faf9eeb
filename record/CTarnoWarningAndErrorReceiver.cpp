/*
 * Keeps entries in the order added and hands out pointers into the array, so a pointer from
 * getEntry must not be kept across a later add.
 */
#include "record/CTarnoWarningAndErrorReceiver.h"

using namespace irr;

void CTarnoWarningAndErrorReceiver::add(s32 value, s32 kind, const c8* name, const c8* text)
{
    CTarnoWarningData entry;
    entry.Value = value;
    entry.Kind = kind;
    entry.Name = name ? name : "";
    entry.Text = text ? text : "";
    Entries.push_back(entry);
}

const CTarnoWarningData* CTarnoWarningAndErrorReceiver::getEntry(s32 index) const
{
    if (index < 0 || static_cast<u32>(index) >= Entries.size())
        return nullptr;
    return &Entries[index];
}
