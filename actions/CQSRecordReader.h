#pragma once

#include "actions/IQSRecordVisitor.h"
#include "record/TTarnoFieldReader.h"

//! Reads described fields, action targets and action lists from a document.
class CQSRecordReader : public TTarnoFieldReader<IQSRecordVisitor>
{
public:
    using TTarnoFieldReader::TTarnoFieldReader;

    void visitTarget(const irr::c8* name, SQSActionTarget& target) override;
    void visitTargetFlagFirst(const irr::c8* name, SQSActionTarget& target) override;
    void visitActionList(const irr::c8* name, CQSOptionalActionList& list) override;
};
