#pragma once

#include "record/CTarnoWarningData.h"

#include <irrlicht.h>

//! Collects what loading reports: embedded script files to run after the load.
class CTarnoWarningAndErrorReceiver : public virtual irr::IReferenceCounted
{
public:
    //! Kind of an entry that carries an embedded script file.
    static const irr::s32 EmbeddedScript = 2;

    //! Appends an entry; a null name or text gives an empty string.
    void add(irr::s32 value, irr::s32 kind, const irr::c8* name, const irr::c8* text);
    //! Number of entries.
    irr::u32 getEntryCount() const { return Entries.size(); }
    //! The entry at index, or null when the index is out of range.
    const CTarnoWarningData* getEntry(irr::s32 index) const;

private:
    irr::core::array<CTarnoWarningData> Entries;
};
