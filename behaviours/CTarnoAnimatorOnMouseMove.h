#pragma once

#include "behaviours/CTarnoAnimatorOnClick.h"

namespace irr
{
namespace scene
{

//! Runs one list when the cursor comes over its node and another when it leaves, checked
//! at most every 200 ms of real time. The state found at the first check never fires.
//! The inherited occlusion flag is exchanged as "NoActionWhenOccluded".
class CTarnoAnimatorOnMouseMove : public CTarnoAnimatorOnClick
{
public:
    //! Real time between two checks, in milliseconds.
    static constexpr u32 CheckIntervalMs = 200;

    CTarnoAnimatorOnMouseMove(ISceneManager* sceneManager, gui::ICursorControl* cursorControl);

    void animateNode(ISceneNode* node, u32 timeMs) override;
    //! Never acts on events and never joins the event registry.
    bool OnEvent(const SEvent& event) override { return false; }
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

    CQSOptionalActionList ActionOnEnterMouse;
    CQSOptionalActionList ActionOnLeaveMouse;

private:
    //! The node of the last check, compared only: a new node starts checking afresh.
    ISceneNode* CheckedNode = nullptr;
    u32 LastCheckMs = 0;
    bool Checked = false;
    bool MouseOver = false;
};

} // namespace scene
} // namespace irr
