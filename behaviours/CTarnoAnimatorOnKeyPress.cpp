/*
 * Checks each incoming key or mouse event against the chosen key and direction, and runs the
 * action list on the live node when both fit. No held state is kept, so repeated down events fire
 * repeatedly. The key is a code in the record but a name among the attributes.
 */
#include "behaviours/CTarnoAnimatorOnKeyPress.h"

#include "engine/TarnoKeyNames.h"

namespace irr
{
namespace scene
{

namespace
{

const c8* const KeyEventNames[] = {"Key Pressed Down", "Key Left Up", nullptr};
const c8* const KeyAttribute = "Key";

} // namespace

bool CTarnoAnimatorOnKeyPress::OnEvent(const SEvent& event)
{
    if (getNode() && matches(event))
        if (ISceneNode* node = getLiveNode())
            Action.run(node, SceneManager);
    return false;
}

bool CTarnoAnimatorOnKeyPress::matches(const SEvent& event) const
{
    // A KeyEvent outside the two known values makes both false, and the trigger then never
    // matches.
    const bool down = KeyEvent == EKE_PRESSED_DOWN;
    const bool up = KeyEvent == EKE_LEFT_UP;
    // Key events compare the code directly; PressedDown picks which of the two directions must be
    // wanted.
    if (event.EventType == EET_KEY_INPUT_EVENT)
        return event.KeyInput.Key == Key && (event.KeyInput.PressedDown ? down : up);
    if (event.EventType != EET_MOUSE_INPUT_EVENT)
        return false;
    // Mouse buttons arrive as mouse events with a kind of their own rather than a key code, so the
    // two button codes are translated by hand.
    const EMOUSE_INPUT_EVENT kind = event.MouseInput.Event;
    if (Key == KEY_LBUTTON)
        return (down && kind == EMIE_LMOUSE_PRESSED_DOWN) || (up && kind == EMIE_LMOUSE_LEFT_UP);
    if (Key == KEY_RBUTTON)
        return (down && kind == EMIE_RMOUSE_PRESSED_DOWN) || (up && kind == EMIE_RMOUSE_LEFT_UP);
    return false;
}

void CTarnoAnimatorOnKeyPress::serializeAttributes(io::IAttributes* out,
                                                   io::SAttributeReadWriteOptions* options) const
{
    CTarnoBehaviourBase::serializeAttributes(out, options);
    out->addEnum(KeyAttribute, getTarnoKeyName(Key), TarnoKeyNames);
}

void CTarnoAnimatorOnKeyPress::deserializeAttributes(io::IAttributes* in,
                                                     io::SAttributeReadWriteOptions* options)
{
    // The key is not handled by the described fields, so it is read separately; without the
    // attribute the present key stays.
    CTarnoBehaviourBase::deserializeAttributes(in, options);
    if (in->existsAttribute(KeyAttribute))
        Key = getTarnoKeyCode(in->getAttributeAsString(KeyAttribute).c_str());
}

void CTarnoAnimatorOnKeyPress::visitFields(IQSRecordVisitor& visitor)
{
    visitor.visitEnum("KeyEvent", KeyEvent, KeyEventNames);
    // A key code, exchanged as an attribute by its name.
    visitor.nextFieldHasOwnAttribute();
    visitor.visitInt32(KeyAttribute, Key);
    visitor.visitBool8("OnlyIfCameraActive", OnlyIfCameraActive);
    visitor.visitReserved();
    visitor.visitActionList("Action", Action);
}

} // namespace scene
} // namespace irr
