#pragma once

#include "actions/CQSFieldVisitor.h"

//! Replaces a node id in the described node ids, targets and action lists.
class CQSNodeIdReplacer : public CQSFieldVisitor
{
public:
    CQSNodeIdReplacer(irr::s32 oldId, irr::s32 newId) : OldId(oldId), NewId(newId) {}

    void visitNodeId(const irr::c8* name, irr::s32& id) override;
    void visitTarget(const irr::c8* name, SQSActionTarget& target) override;
    void visitTargetFlagFirst(const irr::c8* name, SQSActionTarget& target) override;
    void visitActionList(const irr::c8* name, CQSOptionalActionList& list) override;

private:
    irr::s32 OldId;
    irr::s32 NewId;
};
