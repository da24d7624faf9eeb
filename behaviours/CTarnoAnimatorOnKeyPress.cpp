#include "behaviours/CTarnoAnimatorOnKeyPress.h"

#include "behaviours/CTarnoBehaviourActionLists.h"
#include "engine/ETarnoBehaviourTypes.h"
#include "engine/TarnoKeyNames.h"
#include "record/CTarnoDeserializer.h"
#include "record/CTarnoSerializer.h"
#include "engine/TarnoAttributeEnums.h"

namespace irr
{
namespace scene
{

namespace
{

const c8* const KeyEventNames[] = {"Key Pressed Down", "Key Left Up", nullptr};

} // namespace

CTarnoAnimatorOnKeyPress::CTarnoAnimatorOnKeyPress(ISceneManager* sceneManager,
                                                   gui::ICursorControl* cursorControl)
    : CTarnoRegisteringTrigger(sceneManager, cursorControl)
{
}

bool CTarnoAnimatorOnKeyPress::OnEvent(const SEvent& event)
{
    if (getNode() && matches(event))
        if (ISceneNode* node = getLiveNode())
            Action.run(node, SceneManager);
    return false;
}

bool CTarnoAnimatorOnKeyPress::matches(const SEvent& event) const
{
    const bool down = KeyEvent == EKE_PRESSED_DOWN;
    const bool up = KeyEvent == EKE_LEFT_UP;
    if (event.EventType == EET_KEY_INPUT_EVENT)
        return event.KeyInput.Key == Key && (event.KeyInput.PressedDown ? down : up);
    if (event.EventType != EET_MOUSE_INPUT_EVENT)
        return false;
    const EMOUSE_INPUT_EVENT kind = event.MouseInput.Event;
    if (Key == KEY_LBUTTON)
        return (down && kind == EMIE_LMOUSE_PRESSED_DOWN) || (up && kind == EMIE_LMOUSE_LEFT_UP);
    if (Key == KEY_RBUTTON)
        return (down && kind == EMIE_RMOUSE_PRESSED_DOWN) || (up && kind == EMIE_RMOUSE_LEFT_UP);
    return false;
}

ISceneNodeAnimator* CTarnoAnimatorOnKeyPress::createClone(ISceneNode* node,
                                                          ISceneManager* newManager)
{
    auto* clone = new CTarnoAnimatorOnKeyPress(newManager, CursorControl);
    clone->KeyEvent = KeyEvent;
    clone->Key = Key;
    clone->OnlyIfCameraActive = OnlyIfCameraActive;
    clone->Action = Action;
    return clone;
}

ESCENE_NODE_ANIMATOR_TYPE CTarnoAnimatorOnKeyPress::getType() const
{
    return toAnimatorType(ETBT_ON_KEY_PRESS);
}

void CTarnoAnimatorOnKeyPress::serializeAttributes(io::IAttributes* out,
                                                   io::SAttributeReadWriteOptions*) const
{
    const s32 keyEvent = KeyEvent == EKE_LEFT_UP ? EKE_LEFT_UP : EKE_PRESSED_DOWN;
    out->addEnum("KeyEvent", keyEvent, KeyEventNames);
    out->addEnum("Key", getTarnoKeyName(Key), TarnoKeyNames);
    out->addBool("OnlyIfCameraActive", OnlyIfCameraActive);
    Action.serializeAttribute(out, "Action");
}

void CTarnoAnimatorOnKeyPress::deserializeAttributes(io::IAttributes* in,
                                                     io::SAttributeReadWriteOptions*)
{
    KeyEvent = getAttributeEnumIndex(in, "KeyEvent", KeyEventNames, KeyEvent);
    if (in->existsAttribute("Key"))
        Key = getTarnoKeyCode(in->getAttributeAsString("Key").c_str());
    if (in->existsAttribute("OnlyIfCameraActive"))
        OnlyIfCameraActive = in->getAttributeAsBool("OnlyIfCameraActive");
    Action.deserializeAttribute(in, "Action");
}

IQSAction* CTarnoAnimatorOnKeyPress::findActionOfType(s32 actionType)
{
    return Action.findActionOfType(actionType);
}

void CTarnoAnimatorOnKeyPress::replaceSceneNodeId(s32 oldId, s32 newId)
{
    Action.replaceSceneNodeId(oldId, newId);
}

void CTarnoAnimatorOnKeyPress::writeBody(CTarnoSerializer& writer)
{
    writer.writeInt32(KeyEvent);
    writer.writeInt32(Key);
    writer.writeBool8(OnlyIfCameraActive);
    CTarnoBehaviourActionLists::write(writer, {&Action});
}

void CTarnoAnimatorOnKeyPress::readBody(CTarnoDeserializer& reader)
{
    KeyEvent = reader.readInt32();
    Key = reader.readInt32();
    OnlyIfCameraActive = reader.readBool8();
    CTarnoBehaviourActionLists::read(reader, {&Action});
}

} // namespace scene
} // namespace irr
