#pragma once

#include "actions/CQSAttributeReader.h"
#include "actions/CQSAttributeWriter.h"
#include "actions/CQSRecordReader.h"
#include "actions/CQSRecordWriter.h"
#include "actions/IQSAction.h"

//! Gives an action class its type id, a clone made by its copy constructor, and its record
//! read and written from one description of its fields:
//! class CQSActionX : public CQSActionBase<CQSActionX, EQSAT_...>, with visitFields. Fields
//! that own references must copy correctly (CQSOptionalActionList clones deeply on copy).
template <class TAction, irr::s32 TypeId> class CQSActionBase : public IQSAction
{
public:
    static constexpr irr::s32 Type = TypeId;

    irr::s32 getType() const override { return TypeId; }

    IQSAction* clone() const override { return new TAction(static_cast<const TAction&>(*this)); }

    //! Actions hold targets and lists: only visitors of those kinds can go over them.
    bool describeFields(ITarnoFieldVisitor& visitor) override
    {
        auto* recordVisitor = dynamic_cast<IQSRecordVisitor*>(&visitor);
        if (!recordVisitor)
            return false;
        visitFields(*recordVisitor);
        return true;
    }

    void writeBody(CTarnoSerializer& writer) override
    {
        CQSRecordWriter visitor(writer);
        visitFields(visitor);
    }

    void readBody(CTarnoDeserializer& reader) override
    {
        CQSRecordReader visitor(reader);
        visitFields(visitor);
    }

    //! The described fields under their names; classes whose attributes are not their plain
    //! fields override both directions.
    void serializeAttributes(irr::io::IAttributes* out, irr::scene::ISceneManager* sceneManager,
                             irr::io::SAttributeReadWriteOptions*) const override
    {
        CQSAttributeWriter visitor(out, sceneManager);
        const_cast<CQSActionBase*>(this)->visitFields(visitor);
    }

    void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager,
                               irr::io::SAttributeReadWriteOptions*) override
    {
        CQSAttributeReader visitor(in, sceneManager);
        visitFields(visitor);
    }

protected:
    //! Visits the record fields in file order; conditional fields after the fields that
    //! decide them.
    virtual void visitFields(IQSRecordVisitor& visitor) = 0;
};
