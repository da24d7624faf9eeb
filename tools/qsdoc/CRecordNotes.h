#pragma once

#include "tools/qsdoc/SRecordNote.h"

#include <vector>

namespace qsdoc
{

//! While one exists, the JSON dump of described records notes here every texture, file
//! name and node id it meets and every choice without a literal, so that qsdoc check
//! knows what fields mean without a table of field names per type. Notes go to the
//! innermost one on the thread.
class CRecordNotes
{
public:
    CRecordNotes();
    ~CRecordNotes();
    CRecordNotes(const CRecordNotes&) = delete;
    CRecordNotes& operator=(const CRecordNotes&) = delete;

    //! Gives the note to the innermost collector, if any.
    static void note(SRecordNote note);

    //! The notes taken since the last call.
    std::vector<SRecordNote> take();

private:
    CRecordNotes* Outer;
    std::vector<SRecordNote> Noted;
};

} // namespace qsdoc
