#pragma once

#include "engine/CTarnoNodeProperties.h"
#include "engine/ITarnoNodeHooks.h"
#include "record/ITarnoSerializationSupport.h"
#include "record/TTarnoAttributeReader.h"
#include "record/TTarnoAttributeWriter.h"
#include "record/TTarnoFieldReader.h"
#include "record/TTarnoFieldWriter.h"

#include <irrlicht.h>

//! Gives a node class its type body read and written, and its document-tool form, from
//! one description of the body's fields (visitFields, in record order):
//!   class CTarnoXSceneNode : public CTarnoNodeBase<irr::scene::IXSceneNode>
//! TEngineNode is the engine node interface the class implements. The attributes are the
//! common node properties, then the described fields under their names, in both name
//! sets; a class whose attributes are not plain (other names, units or choices) overrides
//! serializeAttributes and deserializeAttributes and says so at visitFields.
template <class TEngineNode>
class CTarnoNodeBase : public TEngineNode, public ITarnoSerializationSupport, public ITarnoNodeHooks
{
public:
    using TEngineNode::TEngineNode;

    void serializeAttributes(irr::io::IAttributes* out,
                             irr::io::SAttributeReadWriteOptions* options = nullptr) const override
    {
        if (!out)
            return;
        // Writing visitors change nothing; the shared walks take mutable objects.
        auto& self = const_cast<CTarnoNodeBase&>(*this);
        irr::scene::CTarnoNodeProperties::serializeCommon(&self, out, options);
        CTarnoAttributeWriter writer(out);
        self.visitFields(writer);
    }

    void deserializeAttributes(irr::io::IAttributes* in,
                               irr::io::SAttributeReadWriteOptions* options = nullptr) override
    {
        if (!in)
            return;
        irr::scene::CTarnoNodeProperties::deserializeCommon(this, in, options);
        CTarnoAttributeReader reader(in);
        visitFields(reader);
        onFieldsChanged(nullptr);
    }

    void writeBody(CTarnoSerializer& writer) override
    {
        CTarnoFieldWriter visitor(writer);
        visitFields(visitor);
    }

    void readBody(CTarnoDeserializer& reader) override
    {
        CTarnoFieldReader visitor(reader);
        visitFields(visitor);
        onFieldsChanged(&reader);
    }

    bool describeFields(ITarnoFieldVisitor& visitor) override
    {
        visitFields(visitor);
        return true;
    }

protected:
    //! Visits the body fields in file order; conditional fields after the fields that
    //! decide them. Must not need the scene manager: the document tool visits nodes made
    //! without one.
    virtual void visitFields(ITarnoFieldVisitor& visitor) = 0;

    //! Brings what follows from the fields up to date after a body (reader given) or
    //! attributes (null) were read: matrices, attenuation, looked-up meshes.
    virtual void onFieldsChanged(CTarnoDeserializer* reader) {}
};
