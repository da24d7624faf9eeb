/*
 * Keeps a per-thread chain of collectors through Outer, so they must be destroyed in the reverse
 * order of their creation.
 */
#include "tools/qsdoc/CRecordNotes.h"

#include <utility>

namespace qsdoc
{

namespace
{

thread_local CRecordNotes* Innermost = nullptr;

} // namespace

CRecordNotes::CRecordNotes() : Outer(Innermost)
{
    Innermost = this;
}

CRecordNotes::~CRecordNotes()
{
    Innermost = Outer;
}

void CRecordNotes::note(SRecordNote note)
{
    if (Innermost)
        Innermost->Noted.push_back(std::move(note));
}

std::vector<SRecordNote> CRecordNotes::take()
{
    // Leaves the list empty, so no note is handed out twice.
    return std::exchange(Noted, {});
}

} // namespace qsdoc
