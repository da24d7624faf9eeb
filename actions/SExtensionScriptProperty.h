#pragma once

#include "actions/CQSOptionalActionList.h"

#include <irrlicht.h>

class IQSRecordVisitor;

namespace irr
{
namespace scene
{

//! One property an author set on an extension script's class: a typed value that the
//! generated code assigns to the script object.
struct SExtensionScriptProperty
{
    //! The stored property types; any other value is handled as an integer.
    enum EType
    {
        EESPT_INTEGER = 0,
        EESPT_FLOAT = 1,
        EESPT_STRING = 2,
        EESPT_BOOL = 3,
        EESPT_INTEGER2 = 4,
        EESPT_COLOR = 5,
        EESPT_VECTOR = 6,
        EESPT_TEXTURE = 7,
        EESPT_SCENE_NODE = 8,
        EESPT_ACTION_LIST = 9
    };

    SExtensionScriptProperty() = default;
    //! Copies every field; the texture is shared, the action list cloned.
    SExtensionScriptProperty(const SExtensionScriptProperty& other);
    SExtensionScriptProperty& operator=(const SExtensionScriptProperty& other);
    ~SExtensionScriptProperty();

    //! Visits type, name and the value field its type uses, in record order.
    void visitFields(IQSRecordVisitor& visitor);

    //! Replaces the held texture (grabbing the new one, dropping the old one).
    void setTexture(video::ITexture* texture);

    s32 Type = EESPT_INTEGER;
    core::stringc Name;
    core::stringc StringValue;
    core::vector3df VectorValue;
    f32 FloatValue = 0;
    //! Also booleans (0 or 1), colours (32-bit ARGB) and node ids (-1 = none).
    s32 IntValue = 0;
    CQSOptionalActionList ActionList;
    video::ITexture* Texture = nullptr;
};

} // namespace scene
} // namespace irr
