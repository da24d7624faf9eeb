#pragma once

#include "actions/CQSOptionalActionList.h"
#include "behaviours/CTarnoRegisteringTrigger.h"

namespace irr
{
namespace scene
{

//! Runs its list when a key (or the left or right mouse button, codes 1 and 2) goes down
//! or up, every time.
class CTarnoAnimatorOnKeyPress : public CTarnoRegisteringTrigger
{
public:
    //! When the trigger fires.
    enum EKeyEvent : s32
    {
        EKE_PRESSED_DOWN = 0,
        EKE_LEFT_UP = 1
    };

    CTarnoAnimatorOnKeyPress(ISceneManager* sceneManager, gui::ICursorControl* cursorControl);

    bool OnEvent(const SEvent& event) override;
    ISceneNodeAnimator* createClone(ISceneNode* node, ISceneManager* newManager) override;
    ESCENE_NODE_ANIMATOR_TYPE getType() const override;
    void serializeAttributes(io::IAttributes* out,
                             io::SAttributeReadWriteOptions* options = 0) const override;
    void deserializeAttributes(io::IAttributes* in,
                               io::SAttributeReadWriteOptions* options = 0) override;
    IQSAction* findActionOfType(s32 actionType) override;
    void replaceSceneNodeId(s32 oldId, s32 newId) override;
    void writeBody(CTarnoSerializer& writer) override;
    void readBody(CTarnoDeserializer& reader) override;

    s32 KeyEvent = EKE_PRESSED_DOWN;
    s32 Key = KEY_KEY_A;
    //! Stored and exchanged only; key handling does not consult it.
    bool OnlyIfCameraActive = true;
    CQSOptionalActionList Action;

private:
    //! True when the event is this trigger's key going the chosen way.
    bool matches(const SEvent& event) const;
};

} // namespace scene
} // namespace irr
