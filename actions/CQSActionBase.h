#pragma once

#include "actions/IQSAction.h"

//! Gives an action class its type id and a clone made by its copy constructor:
//! class CQSActionX : public CQSActionBase<CQSActionX, 3>. Fields that own references
//! must copy correctly (CQSOptionalActionList clones its list deeply on copy).
template <class TAction, irr::s32 TypeId> class CQSActionBase : public IQSAction
{
public:
    static constexpr irr::s32 Type = TypeId;

    irr::s32 getType() const override { return TypeId; }

    IQSAction* clone() const override { return new TAction(static_cast<const TAction&>(*this)); }
};
