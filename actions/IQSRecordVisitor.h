#pragma once

#include "record/ITarnoFieldVisitor.h"

class CQSOptionalActionList;
struct SQSActionTarget;

//! The field visitor of records that hold action targets or action lists: actions,
//! action lists and behaviours.
class IQSRecordVisitor : public ITarnoFieldVisitor
{
public:
    //! A node id (int32), then a use-current flag (bool8).
    virtual void visitTarget(const irr::c8* name, SQSActionTarget& target) = 0;
    //! A use-current flag (bool8), then a node id (int32).
    virtual void visitTargetFlagFirst(const irr::c8* name, SQSActionTarget& target) = 0;
    //! An int32 presence flag and, when set, an action list record.
    virtual void visitActionList(const irr::c8* name, CQSOptionalActionList& list) = 0;
};
