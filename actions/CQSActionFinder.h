#pragma once

#include "actions/CQSFieldVisitor.h"

class IQSAction;

//! Finds the first action of a type in the described action lists, in record order.
class CQSActionFinder : public CQSFieldVisitor
{
public:
    explicit CQSActionFinder(irr::s32 actionType) : ActionType(actionType) {}

    void visitActionList(const irr::c8* name, CQSOptionalActionList& list) override;

    //! The action found, or null.
    IQSAction* getFound() const { return Found; }

private:
    irr::s32 ActionType;
    IQSAction* Found = nullptr;
};
