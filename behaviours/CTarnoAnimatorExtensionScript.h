#pragma once

#include "actions/CExtensionScriptPropertyList.h"
#include "behaviours/CTarnoBehaviourBase.h"
#include "engine/ITarnoScriptEventReceiver.h"

#include <string>

class IQSControlInterface;

namespace irr
{
class IScriptEngine;

namespace scene
{

//! A behaviour written in JavaScript: on its first frame it makes one object of the named
//! class in the script cache, fills in the stored properties and asks which input events
//! the object wants; then it calls the object's onAnimate every frame with the node and
//! the time, and passes it mouse and key events when it asked for them. The object lives
//! as long as the script engine; the behaviour holds no node (scripts reach nodes only by
//! id, through natives that check them).
class CTarnoAnimatorExtensionScript
    : public CTarnoBehaviourBase<CTarnoAnimatorExtensionScript, ETBT_EXTENSION_SCRIPT>,
      public ITarnoScriptEventReceiver
{
public:
    using CTarnoBehaviourBase::CTarnoBehaviourBase;

    void animateNode(ISceneNode* node, u32 timeMs) override;
    //! Mouse and key events for the script object; never consumed.
    bool OnEvent(const SEvent& event) override;
    bool isEventReceiverEnabled() const override { return WantsMouseEvents || WantsKeyEvents; }

    //! The script object's wishes; a behaviour not on a camera joins the scene's event
    //! receivers (a camera's behaviours get events through the camera).
    void setWantedEvents(bool mouseEvents, bool keyEvents) override;

    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = 0) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = 0) override;

    //! The index of the script object in _qstScriptCache; -1 before the first frame.
    s32 getScriptObjectIndex() const { return ObjectIndex; }

    core::stringc ClassName;
    CExtensionScriptPropertyList Properties;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;

private:
    //! Makes the script object and fills it in, as this behaviour's receiver wishes come in.
    void createScriptObject(IScriptEngine* engine, IQSControlInterface* control, ISceneNode* node);
    //! Runs the object's handler code with this behaviour as the receiver of the wishes.
    void runEventCode(const std::string& call);
    //! "_qstScriptCache[n]."
    std::string objectPrefix() const;

    bool WantsMouseEvents = false;
    bool WantsKeyEvents = false;
    s32 ObjectIndex = -1;
    bool OnCamera = false;
};

} // namespace scene
} // namespace irr
