/*
 * Holds one typed property value and passes it through a field visitor under a single value name,
 * with the type choosing which member is visited. Copying goes through assignment, and setTexture
 * keeps the texture's reference count right for copies, replacement and destruction.
 */
#include "actions/SExtensionScriptProperty.h"

#include "actions/IQSRecordVisitor.h"

namespace irr
{
namespace scene
{
namespace
{

const c8* const TypeField = "type";
const c8* const NameField = "name";
const c8* const ValueField = "value";

} // namespace

// Texture is null from its default initializer when the assignment runs, so setTexture finds
// nothing to drop.
SExtensionScriptProperty::SExtensionScriptProperty(const SExtensionScriptProperty& other)
{
    *this = other;
}

SExtensionScriptProperty& SExtensionScriptProperty::operator=(const SExtensionScriptProperty& other)
{
    Type = other.Type;
    Name = other.Name;
    StringValue = other.StringValue;
    VectorValue = other.VectorValue;
    FloatValue = other.FloatValue;
    IntValue = other.IntValue;
    ActionList = other.ActionList;
    setTexture(other.Texture);
    return *this;
}

SExtensionScriptProperty::~SExtensionScriptProperty()
{
    setTexture(nullptr);
}

void SExtensionScriptProperty::setTexture(video::ITexture* texture)
{
    // Grabbing first keeps the texture alive when the new and the held one are the same.
    if (texture)
        texture->grab();
    if (Texture)
        Texture->drop();
    Texture = texture;
}

void SExtensionScriptProperty::visitFields(IQSRecordVisitor& visitor)
{
    // The type goes first because a reading visitor fills it in and the switch below depends on
    // it.
    visitor.visitInt32(TypeField, Type);
    visitor.visitString(NameField, Name);
    switch (Type)
    {
    case EESPT_FLOAT:
        visitor.visitFloat32(ValueField, FloatValue);
        break;
    case EESPT_STRING:
        visitor.visitString(ValueField, StringValue);
        break;
    case EESPT_VECTOR:
        visitor.visitVector3(ValueField, VectorValue);
        break;
    case EESPT_TEXTURE:
        visitor.visitTexture(ValueField, Texture);
        break;
    case EESPT_SCENE_NODE:
        visitor.visitNodeId(ValueField, IntValue);
        break;
    case EESPT_ACTION_LIST:
        visitor.visitActionList(ValueField, ActionList);
        break;
    default:
        // Plain integers, booleans, colours and unknown types share IntValue.
        visitor.visitInt32(ValueField, IntValue);
        break;
    }
}

} // namespace scene
} // namespace irr
