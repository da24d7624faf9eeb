#pragma once

#include "actions/IQSRecordVisitor.h"
#include "record/TTarnoFieldWriter.h"

//! Writes described fields, action targets and action lists into a document.
class CQSRecordWriter : public TTarnoFieldWriter<IQSRecordVisitor>
{
public:
    using TTarnoFieldWriter::TTarnoFieldWriter;

    void visitTarget(const irr::c8* name, SQSActionTarget& target) override;
    void visitTargetFlagFirst(const irr::c8* name, SQSActionTarget& target) override;
    void visitActionList(const irr::c8* name, CQSOptionalActionList& list) override;
};
