#pragma once

#include "actions/CQSOptionalActionList.h"
#include "behaviours/CTarnoAnimator.h"

namespace irr
{
namespace scene
{

//! Runs its list once, on the first frame its node is animated; in a scene shown again
//! from the cache only when AlsoOnReload is set.
class CTarnoAnimatorOnFirstFrame : public CTarnoAnimator<>
{
public:
    CTarnoAnimatorOnFirstFrame(ISceneManager* sceneManager, gui::ICursorControl* cursorControl);

    void animateNode(ISceneNode* node, u32 timeMs) override;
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

    bool AlsoOnReload = false;
    CQSOptionalActionList Action;

private:
    bool Ran = false;
};

} // namespace scene
} // namespace irr
