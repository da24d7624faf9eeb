/*
 * Holds a script's properties as separately allocated objects and carries them between binary
 * records, attributes and script text. Each property's Type decides which of its value members
 * counts; booleans, colours, node ids and types without a case of their own share IntValue. The
 * switches in valueText, serializeAttributes and deserializeAttributes must therefore agree on the
 * member used for a type. Records leave that choice to the property's own visitFields, which
 * serves both reading and writing. The list owns its properties, and clear() is where they are
 * deleted.
 */
#include "actions/CExtensionScriptPropertyList.h"

#include "actions/CQSRecordReader.h"
#include "actions/CQSRecordWriter.h"
#include "actions/IQSRecordVisitor.h"
#include "engine/IQSControlInterface.h"
#include "actions/SQSActionTarget.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"

#include <cstdio>

using namespace irr;
using scene::SExtensionScriptProperty;

namespace
{

const c8* const Terminator = "; ";

core::stringc printedFloat(f32 value)
{
    // The largest f32 has 39 digits before the point, so with sign, point, six decimals and
    // terminator the text takes at most 48 bytes. A value of 1.5 gives 1.500000.
    c8 text[64];
    std::snprintf(text, sizeof(text), "%0.6f", value);
    return text;
}

//! The text in double quotes, each double quote inside escaped (backslashes are not).
core::stringc quoted(const core::stringc& text)
{
    core::stringc result = "\"";
    for (u32 i = 0; i < text.size(); ++i)
    {
        // The backslash goes in before the quote it escapes: the five characters a"b"c become
        // a\"b\"c between the outer quotes. An empty text gives just the two outer quotes.
        if (text[i] == '"')
            result += '\\';
        result += text[i];
    }
    return result + "\"";
}

// Gives the right-hand side of an assignment as script source. For an action list this is more
// than formatting: with a control interface, each call registers the list and prints the handle it
// gets back.
core::stringc valueText(const SExtensionScriptProperty& property, IQSControlInterface* control)
{
    switch (property.Type)
    {
    case SExtensionScriptProperty::EESPT_FLOAT:
        return printedFloat(property.FloatValue);
    case SExtensionScriptProperty::EESPT_STRING:
        return quoted(property.StringValue);
    case SExtensionScriptProperty::EESPT_BOOL:
        return property.IntValue ? "true" : "false";
    case SExtensionScriptProperty::EESPT_VECTOR:
        return core::stringc("new vector3d(") + printedFloat(property.VectorValue.X) + ", " +
               printedFloat(property.VectorValue.Y) + ", " + printedFloat(property.VectorValue.Z) +
               ")";
    // A property without a texture gives an empty pair of quotes, so the assignment stays valid
    // script.
    case SExtensionScriptProperty::EESPT_TEXTURE:
        return core::stringc("\"") +
               (property.Texture ? property.Texture->getName().getPath().c_str() : "") + "\"";
    case SExtensionScriptProperty::EESPT_SCENE_NODE:
        return core::stringc("qstGetSceneNodeFromId(") + core::stringc(property.IntValue) + ")";
    case SExtensionScriptProperty::EESPT_ACTION_LIST:
        return core::stringc(control ? control->registerActionHandler(property.ActionList.get())
                                     : -1);
    // Colours land here too and are printed as the signed decimal of their 32 bits: 0xFFFF0000
    // comes out as -65536.
    default:
        return core::stringc(property.IntValue);
    }
}

} // namespace

// Properties is already an empty array when the assignment runs, so its clear() has nothing to
// delete and only the copying takes effect.
CExtensionScriptPropertyList::CExtensionScriptPropertyList(
    const CExtensionScriptPropertyList& other)
{
    *this = other;
}

CExtensionScriptPropertyList&
CExtensionScriptPropertyList::operator=(const CExtensionScriptPropertyList& other)
{
    // Without this test, clear() would delete the very properties the loop is about to copy.
    if (this == &other)
        return *this;
    clear();
    for (u32 i = 0; i < other.size(); ++i)
        add(other[i]);
    return *this;
}

CExtensionScriptPropertyList::~CExtensionScriptPropertyList()
{
    clear();
}

void CExtensionScriptPropertyList::add(const SExtensionScriptProperty& property)
{
    // The array stores pointers, so a reference got from operator[] stays valid while the array
    // grows, until clear() deletes the property.
    Properties.push_back(new SExtensionScriptProperty(property));
}

void CExtensionScriptPropertyList::add()
{
    Properties.push_back(new SExtensionScriptProperty());
}

// The index must lie between 0 and getCount() - 1. The cast picks out record visitors because a
// property's visitFields accepts no other kind.
void CExtensionScriptPropertyList::visitElement(s32 index, ITarnoFieldVisitor& visitor)
{
    if (auto* recordVisitor = dynamic_cast<IQSRecordVisitor*>(&visitor))
        Properties[u32(index)]->visitFields(*recordVisitor);
}

void CExtensionScriptPropertyList::clear()
{
    // The array knows only raw pointers, so the properties must be deleted before it is emptied or
    // they would leak.
    for (u32 i = 0; i < Properties.size(); ++i)
        delete Properties[i];
    Properties.clear();
}

// Mirrors write(): the count first, then the fields of each property in list order. The old
// properties are gone even if the stored count is zero or negative.
void CExtensionScriptPropertyList::read(CTarnoDeserializer& reader)
{
    clear();
    // The count is kept signed, so a negative one fails the loop's first test instead of turning
    // into a huge unsigned number.
    const s32 count = reader.readInt32();
    CQSRecordReader visitor(reader);
    // Every property takes bytes, so a count larger than the data ends with the data.
    for (s32 i = 0; i < count && !reader.isAtEnd(); ++i)
    {
        auto* property = new SExtensionScriptProperty();
        property->visitFields(visitor);
        Properties.push_back(property);
    }
}

void CExtensionScriptPropertyList::write(CTarnoSerializer& writer) const
{
    writer.writeInt32(s32(Properties.size()));
    CQSRecordWriter visitor(writer);
    for (u32 i = 0; i < Properties.size(); ++i)
        Properties[i]->visitFields(visitor);
}

// With oldId 5 and newId 9, a scene node property holding 5 becomes 9, while a plain integer
// property holding 5 keeps it, because the type is tested before the value.
void CExtensionScriptPropertyList::replaceSceneNodeId(s32 oldId, s32 newId)
{
    for (u32 i = 0; i < Properties.size(); ++i)
    {
        SExtensionScriptProperty& property = *Properties[i];
        if (property.Type == SExtensionScriptProperty::EESPT_ACTION_LIST)
            property.ActionList.replaceSceneNodeId(oldId, newId);
        else if (property.Type == SExtensionScriptProperty::EESPT_SCENE_NODE &&
                 property.IntValue == oldId)
            property.IntValue = newId;
    }
}

void CExtensionScriptPropertyList::serializeAttributes(io::IAttributes* out,
                                                       scene::ISceneManager* sceneManager) const
{
    for (u32 i = 0; i < Properties.size(); ++i)
    {
        const SExtensionScriptProperty& property = *Properties[i];
        const c8* name = property.Name.c_str();
        switch (property.Type)
        {
        case SExtensionScriptProperty::EESPT_FLOAT:
            out->addFloat(name, property.FloatValue);
            break;
        case SExtensionScriptProperty::EESPT_STRING:
            out->addString(name, property.StringValue.c_str());
            break;
        case SExtensionScriptProperty::EESPT_BOOL:
            out->addBool(name, property.IntValue != 0);
            break;
        case SExtensionScriptProperty::EESPT_COLOR:
            // The colour's bits are kept in a signed integer; the casts here and in
            // deserializeAttributes carry the same 32 bits both ways.
            out->addColor(name, video::SColor(u32(property.IntValue)));
            break;
        case SExtensionScriptProperty::EESPT_VECTOR:
            out->addVector3d(name, property.VectorValue);
            break;
        case SExtensionScriptProperty::EESPT_TEXTURE:
            out->addTexture(name, property.Texture);
            break;
        case SExtensionScriptProperty::EESPT_SCENE_NODE:
        {
            // A property stores just the id, so a temporary target is built around it to write the
            // attribute in the same form as an action's target.
            SQSActionTarget target;
            target.NodeId = property.IntValue;
            target.serializeAttribute(out, name, sceneManager);
            break;
        }
        case SExtensionScriptProperty::EESPT_ACTION_LIST:
            property.ActionList.serializeAttribute(out, name);
            break;
        default:
            out->addInt(name, property.IntValue);
            break;
        }
    }
}

// Changes values only: names, types and the number of properties stay as they are, so the list
// must already be set up before this is called. Attributes that match no property name are
// ignored.
void CExtensionScriptPropertyList::deserializeAttributes(io::IAttributes* in,
                                                         scene::ISceneManager* sceneManager)
{
    for (u32 i = 0; i < Properties.size(); ++i)
    {
        SExtensionScriptProperty& property = *Properties[i];
        const c8* name = property.Name.c_str();
        // A missing attribute must not reach the getters below, whose default results would
        // overwrite the property's present value.
        if (!in->existsAttribute(name))
            continue;
        switch (property.Type)
        {
        case SExtensionScriptProperty::EESPT_FLOAT:
            property.FloatValue = in->getAttributeAsFloat(name);
            break;
        case SExtensionScriptProperty::EESPT_STRING:
            property.StringValue = in->getAttributeAsString(name);
            break;
        case SExtensionScriptProperty::EESPT_BOOL:
            property.IntValue = in->getAttributeAsBool(name) ? 1 : 0;
            break;
        case SExtensionScriptProperty::EESPT_COLOR:
            property.IntValue = s32(in->getAttributeAsColor(name).color);
            break;
        case SExtensionScriptProperty::EESPT_VECTOR:
            property.VectorValue = in->getAttributeAsVector3d(name);
            break;
        case SExtensionScriptProperty::EESPT_TEXTURE:
            property.setTexture(in->getAttributeAsTexture(name));
            break;
        case SExtensionScriptProperty::EESPT_SCENE_NODE:
        {
            SQSActionTarget target;
            // The target starts with the present id, so that id is what gets written back if
            // reading the attribute leaves the target unchanged.
            target.NodeId = property.IntValue;
            target.deserializeAttribute(in, name, sceneManager);
            property.IntValue = target.NodeId;
            break;
        }
        case SExtensionScriptProperty::EESPT_ACTION_LIST:
            property.ActionList.deserializeAttribute(in, name);
            break;
        default:
            property.IntValue = in->getAttributeAsInt(name);
            break;
        }
    }
}

// With the prefix "this." a float property Speed of 2 yields "this.Speed = 2.000000; ". The last
// assignment ends with the terminator too, so more code can be appended directly, and an empty
// list gives an empty text.
core::stringc CExtensionScriptPropertyList::assignmentCode(const c8* prefix,
                                                           IQSControlInterface* control) const
{
    core::stringc code;
    for (u32 i = 0; i < Properties.size(); ++i)
        code += core::stringc(prefix) + Properties[i]->Name + " = " +
                valueText(*Properties[i], control) + Terminator;
    return code;
}
