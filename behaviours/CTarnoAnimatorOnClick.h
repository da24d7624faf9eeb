#pragma once

#include "actions/CQSOptionalActionList.h"
#include "behaviours/CTarnoRegisteringTrigger.h"
#include "behaviours/CTarnoWorldSelectorHolder.h"

namespace irr
{
namespace scene
{

//! Runs its list when the left mouse button is released over its node.
class CTarnoAnimatorOnClick : public CTarnoRegisteringTrigger, public CTarnoWorldSelectorHolder
{
public:
    CTarnoAnimatorOnClick(ISceneManager* sceneManager, gui::ICursorControl* cursorControl);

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

    bool BoundingBoxTestOnly = false;
    bool NoClickWhenOccluded = true;
    CQSOptionalActionList Action;

protected:
    //! True when the pixel position hits the node with this trigger's settings.
    bool hitsNode(ISceneNode* node, const core::position2di& position) const;
};

} // namespace scene
} // namespace irr
