#pragma once

#include "actions/CQSOptionalActionList.h"
#include "behaviours/CTarnoBehaviourBase.h"
#include "behaviours/CTarnoRegisteringTrigger.h"

namespace irr
{
namespace scene
{

//! Runs its list when a key (or the left or right mouse button, codes 1 and 2) goes down
//! or up, every time.
class CTarnoAnimatorOnKeyPress
    : public CTarnoBehaviourBase<CTarnoAnimatorOnKeyPress, ETBT_ON_KEY_PRESS,
                                 CTarnoRegisteringTrigger>
{
public:
    //! When the trigger fires.
    enum EKeyEvent : s32
    {
        EKE_PRESSED_DOWN = 0,
        EKE_LEFT_UP = 1
    };

    using CTarnoBehaviourBase::CTarnoBehaviourBase;

    bool OnEvent(const SEvent& event) override;
    //! Adds the described attributes and the key by its name.
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = 0) const override;
    //! Takes the described attributes and the key by its name (an unknown name gives
    //! UnknownKeyCode).
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = 0) override;

    s32 KeyEvent = EKE_PRESSED_DOWN;
    s32 Key = KEY_KEY_A;
    //! Stored and exchanged only; key handling does not consult it.
    bool OnlyIfCameraActive = true;
    CQSOptionalActionList Action;

protected:
    void visitFields(IQSRecordVisitor& visitor) override;

private:
    //! True when the event is this trigger's key going the chosen way.
    bool matches(const SEvent& event) const;
};

} // namespace scene
} // namespace irr
