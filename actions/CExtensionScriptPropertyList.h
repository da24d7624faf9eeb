#pragma once

#include "actions/SExtensionScriptProperty.h"
#include "record/ITarnoFieldArray.h"

#include <irrlicht.h>

class CTarnoDeserializer;
class CTarnoSerializer;
class IQSControlInterface;
class IQSRecordVisitor;

//! The properties of an extension script (behaviour or action), in record order, and the
//! script text that assigns them to the script object. Copies are deep. Described records
//! visit it as an array field.
class CExtensionScriptPropertyList : public ITarnoFieldArray
{
public:
    CExtensionScriptPropertyList() = default;
    CExtensionScriptPropertyList(const CExtensionScriptPropertyList& other);
    CExtensionScriptPropertyList& operator=(const CExtensionScriptPropertyList& other);
    ~CExtensionScriptPropertyList() override;

    irr::u32 size() const { return Properties.size(); }
    irr::scene::SExtensionScriptProperty& operator[](irr::u32 index) { return *Properties[index]; }
    const irr::scene::SExtensionScriptProperty& operator[](irr::u32 index) const
    {
        return *Properties[index];
    }
    //! Appends a copy of the property.
    void add(const irr::scene::SExtensionScriptProperty& property);

    irr::s32 getCount() const override { return irr::s32(Properties.size()); }
    void clear() override;
    void add() override;
    //! The property's fields; visitors other than record visitors see nothing.
    void visitElement(irr::s32 index, ITarnoFieldVisitor& visitor) override;
    //! Type, name length and a four-byte value at least.
    irr::s32 getElementSize() const override { return 12; }

    //! Replaces the list with the stored one: int32 count (below 1: none), then each
    //! property's type, name and value. Stops early at the end of the data.
    void read(CTarnoDeserializer& reader);
    //! Writes the count and every property.
    void write(CTarnoSerializer& writer) const;

    //! Action lists forward the replacement; node properties holding oldId take newId.
    void replaceSceneNodeId(irr::s32 oldId, irr::s32 newId);

    //! Each property as an attribute named after it, of its type's kind.
    void serializeAttributes(irr::io::IAttributes* out,
                             irr::scene::ISceneManager* sceneManager) const;
    //! Takes the value of every property that has an attribute of its name.
    void deserializeAttributes(irr::io::IAttributes* in, irr::scene::ISceneManager* sceneManager);

    //! Script text assigning each property: prefix + name + " = " + value + "; ". Action
    //! lists are registered with the control interface for their handle (-1 without one).
    irr::core::stringc assignmentCode(const irr::c8* prefix, IQSControlInterface* control) const;

private:
    irr::core::array<irr::scene::SExtensionScriptProperty*> Properties;
};
